// The host services of the web build, where a browser runs the interface and no desktop host
// stands behind it. The browser is always "reachable"; new versions come through the service
// worker at the next start (web/offlineShell.ts), so the desktop updater's check has nothing
// to offer here, and a restart is a reload.
import type { HostServices } from "./hostBridge";

export const browserHost: HostServices = {
  probe: () => Promise.resolve(),
  checkForUpdate: () => Promise.resolve(null),
  installUpdate: () => Promise.reject(new Error("the web build is updated by its server")),
  restart: () => {
    window.location.reload();
    return Promise.resolve();
  },
};
