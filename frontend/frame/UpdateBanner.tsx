// Offers a newer release above everything else while the host holds one.
import { frameTexts, useTexts } from "../texts";
import type { UpdateHandle } from "../services/hostBridge";

interface UpdateBannerProps {
  update: UpdateHandle;
  installing: boolean;
  onInstall: () => void;
}

export function UpdateBanner({ update, installing, onInstall }: UpdateBannerProps) {
  const t = useTexts(frameTexts);
  return (
    <div className="update-banner" role="status" aria-live="polite">
      <div className="update-banner__text">
        <strong>{t.updateAvailable}</strong>
        <span className="update-banner__version">{`${t.updateVersion} ${update.version}`}</span>
      </div>
      <button
        type="button"
        className="button button--secondary"
        disabled={installing}
        aria-busy={installing}
        onClick={onInstall}
      >
        {installing ? t.installing : t.installAndRestart}
      </button>
    </div>
  );
}
