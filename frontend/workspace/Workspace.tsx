// The analyzer screen. Rendered by the frame inside its error boundary once the host answers.
import { useTexts, workspaceTexts } from "../texts";

export function Workspace() {
  const t = useTexts(workspaceTexts);
  return <section aria-label="workspace">{t.upload}</section>;
}
