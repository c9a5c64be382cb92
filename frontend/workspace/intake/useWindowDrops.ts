// Opens the files dropped anywhere on the window, each down its route, for as long as the
// workspace is shown.
import { useEffect, useLayoutEffect, useRef } from "react";
import { watchWindowFileDrops } from "../../services/windowFileDrop";
import { openDroppedFile, type DroppedFileHandlers } from "./droppedFileRoute";

export function useWindowDrops(handlers: DroppedFileHandlers): void {
  const latest = useRef(handlers);
  useLayoutEffect(() => {
    latest.current = handlers;
  });
  useEffect(
    () =>
      watchWindowFileDrops(window, (file) => {
        openDroppedFile(file, latest.current).catch((error: unknown) =>
          console.error("Dropped file could not be opened:", error),
        );
      }),
    [],
  );
}
