// The analyzer screen. Rendered by the frame once the host answers: the upload control until the
// first image is installed, then the two-column face.
import { useRef } from "react";
import { isAnalysisFileName } from "../analysis";
import { ErrorScreen } from "../ui/ErrorScreen";
import { useTexts, workspaceTexts } from "../texts";
import { PROGRESS_DELAY_MS, WorkStatus } from "../ui/WorkStatus";
import { AnalysisNoticeBar } from "./analysisFile/AnalysisNoticeBar";
import { useAnalysisFile } from "./analysisFile/useAnalysisFile";
import type { ImageCanvasHandle } from "./canvas/ImageCanvas";
import { EngineProvider } from "./engine/EngineProvider";
import { UploadControl } from "./intake/UploadControl";
import { useWindowDrops } from "./intake/useWindowDrops";
import { LoadedWorkspace } from "./LoadedWorkspace";
import { useWorkspace } from "./useWorkspace";
import "./workspace.css";

// The engine's owner sits above the workspace state and its error boundary: the engine loads
// once for the workspace, and a Retry after a failed drawing keeps it.
export function Workspace(props: WorkspaceProps) {
  return (
    <EngineProvider>
      <WorkspaceSection {...props} />
    </EngineProvider>
  );
}

export interface WorkspaceProps {
  /** Opens an analysis file dropped on the window; without it such files are ignored. */
  onAnalysisFile?: (file: File) => void;
}

function WorkspaceSection({ onAnalysisFile }: WorkspaceProps) {
  const canvasRef = useRef<ImageCanvasHandle>(null);
  const workspace = useWorkspace(canvasRef);
  const analysisFile = useAnalysisFile(workspace);
  // A file dropped anywhere on the window opens as Replace Image opens it.
  useWindowDrops({
    openImage: (file) => void workspace.openFile(file),
    openAnalysis: onAnalysisFile ?? ((file) => void analysisFile.open(file)),
  });
  const t = useTexts(workspaceTexts);
  // Analysis files and images arrive the same ways; the name tells them apart.
  const openFile = (file: File) =>
    void (isAnalysisFileName(file.name) ? analysisFile.open(file) : workspace.openFile(file));
  return (
    <section className="workspace">
      <WorkStatus
        active={workspace.preparingImage}
        delayMs={PROGRESS_DELAY_MS}
        label={t.preparingImage}
        progress
        className="workspace-preparing"
      />
      <AnalysisNoticeBar notice={analysisFile.notice} onDismiss={analysisFile.dismissNotice} />
      {/* The boundary sits below the workspace state: a failed drawing keeps the image, the ROIs
          and every setting, and Retry draws them again. The frame's own boundary only catches
          what fails above this one. */}
      <ErrorScreen>
        {workspace.state.image.current ? (
          <LoadedWorkspace
            workspace={workspace}
            canvasRef={canvasRef}
            analysisFile={analysisFile}
            onFile={openFile}
          />
        ) : (
          <UploadControl onFile={openFile} />
        )}
      </ErrorScreen>
    </section>
  );
}
