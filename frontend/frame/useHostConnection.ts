// Talks to the desktop host for the frame: the probe (again on Retry), the one update check
// per start, and install-then-restart. Every answer becomes a frame state transition.
import { useCallback, useEffect, useReducer, useRef } from "react";
import { frameReducer, initialFrameState, type FrameState } from "./frameState";
import type { HostServices } from "../services/hostBridge";

export interface HostConnection {
  state: FrameState;
  retryProbe: () => void;
  installUpdate: () => void;
}

export function useHostConnection(host: HostServices): HostConnection {
  const [state, dispatch] = useReducer(frameReducer, initialFrameState);

  const probe = useCallback(() => {
    dispatch({ type: "probeStarted" });
    host.probe().then(
      () => dispatch({ type: "probeAnswered", reachable: true }),
      () => dispatch({ type: "probeAnswered", reachable: false }),
    );
  }, [host]);

  // Development's strict mode runs mount effects twice; the host must still hear one probe
  // and one update check per start.
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    probe();
    host.checkForUpdate().then(
      (update) => dispatch({ type: "updateCheckAnswered", update }),
      (error: unknown) => {
        console.warn("update check failed", error);
        dispatch({ type: "updateCheckFailed" });
      },
    );
  }, [host, probe]);

  const installUpdate = useCallback(async () => {
    dispatch({ type: "installStarted" });
    try {
      await host.installUpdate();
      // A successful restart ends this process; the installed version starts in its place.
      await host.restart();
    } catch (error) {
      console.error("update install failed", error);
      dispatch({ type: "installFailed" });
    }
  }, [host]);

  return { state, retryProbe: probe, installUpdate: () => void installUpdate() };
}
