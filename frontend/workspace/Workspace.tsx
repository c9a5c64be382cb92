// The analyzer screen. Rendered by the frame inside its error boundary once the host answers:
// the upload control until the first image is installed, then the two-column face.
import { useRef } from "react";
import type { ImageCanvasHandle } from "./canvas/ImageCanvas";
import { UploadControl } from "./intake/UploadControl";
import { LoadedWorkspace } from "./LoadedWorkspace";
import { useWorkspace } from "./useWorkspace";
import "./workspace.css";

export function Workspace() {
  const canvasRef = useRef<ImageCanvasHandle>(null);
  const workspace = useWorkspace(canvasRef);
  return (
    <section className="workspace">
      {workspace.state.image
        ? <LoadedWorkspace workspace={workspace} canvasRef={canvasRef} />
        : <UploadControl onFile={(file) => void workspace.openFile(file)} />}
    </section>
  );
}
