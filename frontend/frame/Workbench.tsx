// The application column once the host has answered: header, introduction and workspace,
// footer.
import { frameTexts, useTexts } from "../texts";
import { BatchPanel } from "../batch/BatchPanel";
import { Workspace } from "../workspace/Workspace";
import { BatchPanelSlot } from "../workspace/tools/batchPanelSlot";
import { DownloadFailureNotice } from "./DownloadFailureNotice";
import { ErrorScreen } from "../ui/ErrorScreen";
import { FrameHeader } from "./FrameHeader";
import { Introduction } from "./Introduction";
import { isWebBuild } from "./shell";
import type { Theme } from "./theme";

interface WorkbenchProps {
  theme: Theme;
  onToggleTheme: () => void;
  onToggleLanguage: () => void;
}

export function Workbench({ theme, onToggleTheme, onToggleLanguage }: WorkbenchProps) {
  const t = useTexts(frameTexts);
  return (
    <div className="workbench">
      <FrameHeader
        theme={theme}
        onToggleTheme={onToggleTheme}
        onToggleLanguage={onToggleLanguage}
      />
      <main className="workbench__main">
        <Introduction />
        <ErrorScreen>
          {/* The batch panel builds on the workspace, so it is handed in rather than imported. */}
          <BatchPanelSlot.Provider value={BatchPanel}>
            <Workspace />
          </BatchPanelSlot.Provider>
        </ErrorScreen>
      </main>
      <DownloadFailureNotice />
      <footer className="workbench__footer">
        <p>{isWebBuild ? t.privacyWeb : t.privacy}</p>
      </footer>
    </div>
  );
}
