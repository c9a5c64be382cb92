// The canvas draws over the image itself, so its colours are fixed and do not follow the theme.
export const CANVAS_COLOURS = {
  sample: "#88e2ff",
  standard: "#a89dff",
  /** The selected ROI and its handles; also the warning colour of radius text and grid preview. */
  selected: "#d7bc90",
  warning: "#d7bc90",
  error: "#ff86a6",
  blue: "#6b77ff",
  white: "#FFFFFF",
  dimAccent: "rgba(168, 157, 255, 0.18)",
  guide1: "#ff6b6b",
  guide2: "#4dabf7",
  marginShade: "rgba(0, 0, 0, 0.15)",
  cropShade: "rgba(0, 0, 0, 0.45)",
  cropOutline: "#ffffff",
  cropText: "rgba(255, 255, 255, 0.8)",
} as const;

/** All text on the layers, at a size in display pixels. */
export const canvasFont = (size: number) => `${size}px "JetBrains Mono", monospace`;
