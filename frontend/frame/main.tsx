// Entry of the interface: applies the stored theme before the first paint, then draws the
// frame into the page shell's #root.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { Frame } from "./Frame";
import { applyTheme, readStoredTheme } from "./theme";
import "./styles/theme.css";
import "./styles/frame.css";

const initialTheme = readStoredTheme();
applyTheme(initialTheme);

const root = document.getElementById("root");
if (!root) throw new Error("the page shell has no #root");

createRoot(root, {
  // The error screen is the whole report of a failed drawing: nothing goes to the log.
  onCaughtError: () => {},
}).render(
  <StrictMode>
    <Frame initialTheme={initialTheme} />
  </StrictMode>,
);
