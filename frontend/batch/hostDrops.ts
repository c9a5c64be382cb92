// Files dropped on the window inside the desktop host while the batch panel is open. The host
// gives the page no files in its drop event, only its own "quorvel-drop" event naming where each
// dropped file is served; while the panel is open every such drop adds to the batch (all its
// files, not the first alone) instead of replacing the workspace's image.
import { HOST_DROP_EVENT, hostDroppedFiles } from "../services/windowFileDrop";

/** Takes the host's drops until the answer is called. */
export function takeHostDrops(target: Window, onFiles: (files: File[]) => void): () => void {
  const onHostDrop = (event: Event) => {
    const named = hostDroppedFiles((event as CustomEvent<unknown>).detail);
    if (named.length === 0) return;
    // Listening in the capture phase on the window itself runs before the window's own handler,
    // which would open the first file as the workspace's image.
    event.stopImmediatePropagation();
    Promise.all(named.map(fetchFile)).then(onFiles, (error: unknown) =>
      console.error("Dropped files could not be read:", error),
    );
  };
  target.addEventListener(HOST_DROP_EVENT, onHostDrop, { capture: true });
  return () => target.removeEventListener(HOST_DROP_EVENT, onHostDrop, { capture: true });
}

async function fetchFile({ name, url }: { name: string; url: string }): Promise<File> {
  const response = await fetch(url, { cache: "no-store" });
  if (!response.ok) throw new Error(`the dropped file answered ${response.status}`);
  const blob = await response.blob();
  return new File([await blob.arrayBuffer()], name, { type: blob.type });
}
