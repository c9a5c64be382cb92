// The outermost layer: language, theme, host status and update, around the workbench.
import { useLayoutEffect, useState } from "react";
import { LanguageContext, type Language } from "../texts";
import { isInstalling } from "./frameState";
import { desktopHost, type HostServices } from "../services/hostBridge";
import { ProbingStatus } from "./ProbingStatus";
import { RuntimeUnavailable } from "./RuntimeUnavailable";
import { applyTheme, storeTheme, type Theme } from "./theme";
import { UpdateBanner } from "./UpdateBanner";
import { VersionNoticeBar } from "./VersionNoticeBar";
import { useHostConnection } from "./useHostConnection";
import { Workbench } from "./Workbench";

interface FrameProps {
  initialTheme: Theme;
  host?: HostServices;
}

export function Frame({ initialTheme, host = desktopHost }: FrameProps) {
  // Never stored: every start is in Traditional Chinese.
  const [language, setLanguage] = useState<Language>("zh-TW");
  const [theme, setTheme] = useState<Theme>(initialTheme);
  const { state, retryProbe, installUpdate } = useHostConnection(host);

  // Before paint, so that no frame is drawn in the other palette; runs at start as well,
  // which writes the start theme back to storage.
  useLayoutEffect(() => {
    applyTheme(theme);
    storeTheme(theme);
  }, [theme]);

  return (
    <LanguageContext.Provider value={language}>
      <div className="frame" data-update-check={state.updateCheck}>
        {state.pendingUpdate && (
          <UpdateBanner
            update={state.pendingUpdate}
            installing={isInstalling(state)}
            onInstall={installUpdate}
          />
        )}
        <VersionNoticeBar />
        {state.hostStatus === "probing" && <ProbingStatus />}
        {state.hostStatus === "unreachable" && <RuntimeUnavailable onRetry={retryProbe} />}
        {state.hostStatus === "reachable" && (
          <Workbench
            theme={theme}
            onToggleTheme={() => setTheme((current) => (current === "dark" ? "light" : "dark"))}
            onToggleLanguage={() =>
              setLanguage((current) => (current === "zh-TW" ? "en" : "zh-TW"))
            }
          />
        )}
      </div>
    </LanguageContext.Provider>
  );
}
