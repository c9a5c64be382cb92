// Entry of the interface: applies the stored theme before the first paint, then draws the
// frame into the page shell's #root. The web build first lets a newer version waiting in its
// offline copy take over, then registers that copy once the frame is drawn.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { startOfflineShell, takeWaitingVersion } from "../web/offlineShell";
import { browserHost } from "../services/browserHost";
import { Frame } from "./Frame";
import { desktopHost } from "../services/hostBridge";
import { isWebBuild } from "./shell";
import { applyTheme, readStoredTheme } from "./theme";
import "./styles/theme.css";
import "./styles/frame.css";

const initialTheme = readStoredTheme();
applyTheme(initialTheme);

const root = document.getElementById("root");
if (!root) throw new Error("the page shell has no #root");

if (!(isWebBuild && (await takeWaitingVersion().catch(() => false)))) {
  createRoot(root, {
    // The error screen is the whole report of a failed drawing: nothing goes to the log.
    onCaughtError: () => {},
  }).render(
    <StrictMode>
      <Frame initialTheme={initialTheme} host={isWebBuild ? browserHost : desktopHost} />
    </StrictMode>,
  );
  // The main chunk's name carries the hash of its content: a new build, a new name.
  if (isWebBuild) startOfflineShell(new URL(import.meta.url).pathname);
}
