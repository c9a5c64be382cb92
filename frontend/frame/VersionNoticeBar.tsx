// The web build's version news, shown above the workbench until the user closes it.
import { useEffect, useState } from "react";
import { frameTexts, useTexts } from "../texts";
import { watchVersionNotice, type VersionNotice } from "../web/versionNotice";

export function VersionNoticeBar() {
  const t = useTexts(frameTexts);
  const [notice, setNotice] = useState<VersionNotice | null>(null);
  const [closed, setClosed] = useState(false);
  useEffect(
    () =>
      watchVersionNotice((next) => {
        setNotice(next);
        setClosed(false);
      }),
    [],
  );
  if (!notice || closed) return null;
  const text =
    notice.kind === "updated"
      ? t.webUpdated.replace("{version}", notice.version)
      : t.webUpdateReady;
  return (
    <div className="version-notice" role="status">
      <p>{text}</p>
      <button type="button" className="button button--secondary" onClick={() => setClosed(true)}>
        {t.dismiss}
      </button>
    </div>
  );
}
