// The pointer's shape over the canvas tells what a press would do; the first rule that applies wins.
import { isHorizontalGuide } from "./hitTest";
import type { WorkspaceMode } from "../workspaceState";
import type { PointerState } from "./pointerMachine";

export type CursorShape = "ns-resize" | "ew-resize" | "crosshair" | "not-allowed" | "grabbing" | "grab";

export function cursorShape(mode: WorkspaceMode, state: PointerState): CursorShape {
  const drag = state.phase === "idle" ? undefined : state.drag;
  if (drag?.kind === "guide") return isHorizontalGuide(drag.guide) ? "ns-resize" : "ew-resize";
  if (drag?.kind === "crop" || mode === "add") return "crosshair";
  if (mode === "delete") return "not-allowed";
  if (mode === "crop" || mode === "grid-origin" || mode === "grid-end") return "crosshair";
  if (drag?.kind === "roi") return "grabbing";
  return "grab";
}
