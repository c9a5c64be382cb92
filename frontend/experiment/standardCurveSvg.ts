// The standard curve as SVG text: the standards as points, the fitted curve through them, R² in a
// corner, and both axes at round numbers with their titles (the amount's with its unit).
import { niceTicks } from "./niceTicks";
import { LIGHT_PLOT_THEME, type PlotTheme } from "./plotTheme";
import { formatRSquared } from "./rSquaredText";
import { curveValue, type StandardCurve } from "./standardCurve";
import { formatNumber } from "./formatNumber";
import {
  coordinate,
  element,
  linearScale,
  plotTitle,
  svgDocument,
  textElement,
  valueAxis,
  valueAxisLeft,
  type PlotFrame,
} from "./svgMarkup";

/** Texts in the interface's language, passed in by the caller. */
export interface StandardCurvePlotTexts {
  title: string;
  /** The amount axis, e.g. "Amount" or "含量". */
  amount: string;
  /** The unit the user typed beside the amounts, e.g. "ng"; empty for none. */
  unit: string;
  /** The value axis, e.g. "Signal". */
  value: string;
}

export interface StandardCurvePlotOptions {
  texts: StandardCurvePlotTexts;
  theme?: PlotTheme;
  width?: number;
  height?: number;
}

/** Enough straight pieces that a steep logistic still looks smooth. */
const CURVE_SEGMENTS = 200;

export function standardCurveSvg(curve: StandardCurve, options: StandardCurvePlotOptions): string {
  const theme = options.theme ?? LIGHT_PLOT_THEME;
  const { texts } = options;
  const width = options.width ?? 480;
  const height = options.height ?? 360;

  const amountScale = niceTicks(Math.min(0, curve.amountRange.min), curve.amountRange.max);
  const amountSpan = amountScale.max - amountScale.min;
  const curveAmounts = Array.from(
    { length: CURVE_SEGMENTS + 1 },
    (_, index) => amountScale.min + (amountSpan * index) / CURVE_SEGMENTS,
  );
  const curvePoints = curveAmounts
    .map((amount) => ({ amount, value: curveValue(curve.parameters, amount) }))
    .filter((point) => Number.isFinite(point.value));
  const values = [
    0,
    ...curve.points.map((point) => point.value),
    ...curvePoints.map((point) => point.value),
  ];
  const valueScale = niceTicks(Math.min(...values), Math.max(...values));
  const frame: PlotFrame = {
    width,
    height,
    left: valueAxisLeft(valueScale),
    right: 20,
    top: 40,
    bottom: 52,
  };

  const x = linearScale(amountScale.min, amountScale.max, frame.left, width - frame.right);
  const y = linearScale(valueScale.min, valueScale.max, height - frame.bottom, frame.top);
  const baseline = height - frame.bottom;

  const amountAxis = amountScale.ticks.map(
    (tick) =>
      element("line", {
        x1: x(tick),
        x2: x(tick),
        y1: baseline,
        y2: baseline + 4,
        stroke: theme.muted,
      }) +
      textElement(formatNumber(tick), {
        x: x(tick),
        y: baseline + 17,
        "text-anchor": "middle",
        fill: theme.muted,
      }),
  );
  const amountTitle = texts.unit ? `${texts.amount} (${texts.unit})` : texts.amount;
  const path = curvePoints
    .map(
      (point, index) =>
        `${index === 0 ? "M" : "L"}${coordinate(x(point.amount))} ${coordinate(y(point.value))}`,
    )
    .join("");

  const parts = [
    valueAxis(frame, valueScale, y, texts.value, theme),
    element("line", {
      x1: frame.left,
      x2: width - frame.right,
      y1: baseline,
      y2: baseline,
      stroke: theme.muted,
    }),
    element("g", { class: "amount-axis" }, amountAxis.join("")),
    textElement(amountTitle, {
      x: (frame.left + width - frame.right) / 2,
      y: height - 10,
      "text-anchor": "middle",
      fill: theme.text,
    }),
    element("path", {
      class: "curve",
      d: path,
      fill: "none",
      stroke: theme.curve,
      "stroke-width": 2,
    }),
    ...curve.points.map((point) =>
      element("circle", {
        class: "standard",
        cx: x(point.amount),
        cy: y(point.value),
        r: 4.5,
        fill: theme.point,
        "data-roi": String(point.id),
      }),
    ),
    textElement(`R² = ${formatRSquared(curve.rSquared)}`, {
      x: frame.left + 8,
      y: frame.top + 12,
      fill: theme.muted,
    }),
    plotTitle(texts.title, frame, theme),
  ];
  return svgDocument(frame, theme, texts.title, parts.join(""));
}
