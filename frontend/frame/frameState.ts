// What the frame knows about the host and the update, as pure transitions.
// The language and the theme live beside this state: they change only by their buttons.
import type { UpdateHandle } from "../services/hostBridge";

export type HostStatus = "probing" | "reachable" | "unreachable";

/** Also written to `data-update-check` on the frame's outermost element. */
export type UpdateCheckState = "idle" | "available" | "none" | "error" | "installing";

export interface FrameState {
  hostStatus: HostStatus;
  pendingUpdate: UpdateHandle | null;
  updateCheck: UpdateCheckState;
}

export type FrameEvent =
  | { type: "probeStarted" }
  | { type: "probeAnswered"; reachable: boolean }
  | { type: "updateCheckAnswered"; update: UpdateHandle | null }
  | { type: "updateCheckFailed" }
  | { type: "installStarted" }
  | { type: "installFailed" };

export const initialFrameState: FrameState = {
  hostStatus: "probing",
  pendingUpdate: null,
  updateCheck: "idle",
};

export function isInstalling(state: FrameState): boolean {
  return state.updateCheck === "installing";
}

export function frameReducer(state: FrameState, event: FrameEvent): FrameState {
  switch (event.type) {
    case "probeStarted":
      return { ...state, hostStatus: "probing" };
    case "probeAnswered":
      return { ...state, hostStatus: event.reachable ? "reachable" : "unreachable" };
    case "updateCheckAnswered":
      return event.update
        ? { ...state, pendingUpdate: event.update, updateCheck: "available" }
        : { ...state, pendingUpdate: null, updateCheck: "none" };
    case "updateCheckFailed":
      return { ...state, pendingUpdate: null, updateCheck: "error" };
    case "installStarted":
      // Only an offered update can be installed, and only one attempt runs at a time.
      if (!state.pendingUpdate || isInstalling(state)) return state;
      return { ...state, updateCheck: "installing" };
    case "installFailed":
      // The update stays offered so that the user can try again.
      return isInstalling(state) ? { ...state, updateCheck: "error" } : state;
  }
}
