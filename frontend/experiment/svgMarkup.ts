// Small pieces for writing SVG as text: escaping, coordinates, elements and the shared axes.
import { formatNumber } from "./formatNumber";
import type { TickScale } from "./niceTicks";
import type { PlotTheme } from "./plotTheme";

const XML_ESCAPES: Record<string, string> = {
  "&": "&amp;",
  "<": "&lt;",
  ">": "&gt;",
  '"': "&quot;",
  "'": "&#39;",
};

/** Safe in text content and in quoted attribute values alike. */
export function escapeXml(text: string): string {
  return text.replace(/[&<>"']/g, (char) => XML_ESCAPES[char]!);
}

/** Coordinates to two decimals: sharper than any screen, and short text. */
export function coordinate(value: number): string {
  return String(Math.round(value * 100) / 100);
}

type Attributes = Record<string, string | number | undefined>;

function attributeText(attributes: Attributes): string {
  return Object.entries(attributes)
    .filter(([, value]) => value !== undefined)
    .map(
      ([name, value]) =>
        ` ${name}="${typeof value === "number" ? coordinate(value) : escapeXml(value!)}"`,
    )
    .join("");
}

export function element(name: string, attributes: Attributes, content?: string): string {
  const start = `<${name}${attributeText(attributes)}`;
  return content === undefined ? `${start}/>` : `${start}>${content}</${name}>`;
}

export function textElement(text: string, attributes: Attributes): string {
  return element("text", attributes, escapeXml(text));
}

/** A linear map from data values to pixel positions. */
export function linearScale(
  domainMin: number,
  domainMax: number,
  rangeStart: number,
  rangeEnd: number,
) {
  const span = domainMax - domainMin || 1;
  return (value: number) => rangeStart + ((value - domainMin) / span) * (rangeEnd - rangeStart);
}

export interface PlotFrame {
  width: number;
  height: number;
  left: number;
  right: number;
  top: number;
  bottom: number;
}

/** The document element around the plot's content, with a background so that a PNG copy is opaque. */
export function svgDocument(
  frame: PlotFrame,
  theme: PlotTheme,
  title: string,
  content: string,
): string {
  return element(
    "svg",
    {
      xmlns: "http://www.w3.org/2000/svg",
      width: frame.width,
      height: frame.height,
      viewBox: `0 0 ${frame.width} ${frame.height}`,
      role: "img",
      "aria-label": title,
      "font-family": theme.fontFamily,
      "font-size": 12,
    },
    element("title", {}, escapeXml(title)) +
      element("rect", {
        x: 0,
        y: 0,
        width: frame.width,
        height: frame.height,
        fill: theme.background,
      }) +
      content,
  );
}

/** Room of a value label's character at the axis's font size. */
const LABEL_CHARACTER_WIDTH = 7;
/** The vertical axis title's band at the left edge, and the gap before the plot. */
const TITLE_BAND = 24;
const LABEL_GAP = 6;

/**
 * The plot's left edge: 72, or more where the longest value label needs it (a raw scan's CTCF
 * reaches 10¹² and more), so that no label runs into the axis title or off the image.
 */
export function valueAxisLeft(scale: TickScale): number {
  const longest = Math.max(0, ...scale.ticks.map((tick) => formatNumber(tick).length));
  return Math.max(72, TITLE_BAND + longest * LABEL_CHARACTER_WIDTH + LABEL_GAP);
}

/** Horizontal grid lines with their values at the left, and the vertical axis title. */
export function valueAxis(
  frame: PlotFrame,
  scale: TickScale,
  y: (value: number) => number,
  title: string,
  theme: PlotTheme,
): string {
  const parts = scale.ticks.map((tick) => {
    const at = y(tick);
    const label = {
      x: frame.left - 6,
      y: at,
      "text-anchor": "end",
      "dominant-baseline": "middle",
      fill: theme.muted,
    };
    return (
      element("line", {
        x1: frame.left,
        x2: frame.width - frame.right,
        y1: at,
        y2: at,
        stroke: theme.grid,
      }) + textElement(formatNumber(tick), label)
    );
  });
  const middle = (frame.top + frame.height - frame.bottom) / 2;
  parts.push(
    textElement(title, {
      x: 14,
      y: middle,
      transform: `rotate(-90 14 ${coordinate(middle)})`,
      "text-anchor": "middle",
      "dominant-baseline": "middle",
      fill: theme.text,
    }),
  );
  return element("g", { class: "value-axis" }, parts.join(""));
}

/** The heading at the top left of the plot. */
export function plotTitle(title: string, frame: PlotFrame, theme: PlotTheme): string {
  return textElement(title, {
    x: frame.left,
    y: 20,
    fill: theme.text,
    "font-size": 14,
    "font-weight": 600,
  });
}
