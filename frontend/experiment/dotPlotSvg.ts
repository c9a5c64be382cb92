// The dot plot of the groups as SVG text: every ROI a point, the mean as a bar with ± SD whiskers,
// saturated ROIs drawn as hollow rings, a value axis at round numbers and the group names below.
import type { GroupSummary, GroupSummaryTable } from "./groupSummary";
import { niceTicks } from "./niceTicks";
import { LIGHT_PLOT_THEME, type PlotTheme } from "./plotTheme";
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
export interface DotPlotTexts {
  title: string;
  /** The value axis, e.g. "Signal" or "訊號". */
  valueAxis: string;
  /** Legend entry for saturated ROIs. */
  saturated: string;
  /** Legend entry for the bars, e.g. "mean ± SD". */
  meanAndSd: string;
}

export interface DotPlotOptions {
  texts: DotPlotTexts;
  theme?: PlotTheme;
  width?: number;
  height?: number;
}

const POINT_RADIUS = 4;
const POINT_SPACING = 7;
/** Rough width of a character at 12 px, to decide whether group names must be turned. */
const CHARACTER_WIDTH = 7;

function valueRange(groups: readonly GroupSummary[]): [number, number] {
  // The axis starts at 0, so heights can be compared by eye, unless values go below it.
  let low = 0;
  let high = 0;
  for (const group of groups) {
    for (const member of group.members) {
      low = Math.min(low, member.value);
      high = Math.max(high, member.value);
    }
    const { mean, sd } = group.statistics;
    if (mean !== null && sd !== null) {
      low = Math.min(low, mean - sd);
      high = Math.max(high, mean + sd);
    }
  }
  return [low, high];
}

/** Where one group is drawn: the centre of its band, the band's width, the value scale and the label line. */
interface GroupPlace {
  centre: number;
  band: number;
  y: (value: number) => number;
  labelY: number;
  turnNames: boolean;
}

/** Points spread evenly across part of the band, in ROI order, so that equal values stay apart. */
function groupPoints(group: GroupSummary, place: GroupPlace, theme: PlotTheme): string {
  const count = group.members.length;
  const spread = Math.min(place.band * 0.5, (count - 1) * POINT_SPACING);
  return group.members
    .map((member, position) => {
      const x =
        count > 1 ? place.centre - spread / 2 + (spread * position) / (count - 1) : place.centre;
      const common = {
        cx: x,
        cy: place.y(member.value),
        r: POINT_RADIUS,
        "data-roi": String(member.id),
      };
      return member.saturated
        ? element("circle", {
            ...common,
            class: "point saturated",
            fill: "none",
            stroke: theme.saturated,
            "stroke-width": 2,
          })
        : element("circle", { ...common, class: "point", fill: theme.point, "fill-opacity": 0.8 });
    })
    .join("");
}

/** The mean as a bar, and the SD as whiskers with caps where the group has one. */
function groupSummaryMarks(group: GroupSummary, place: GroupPlace, theme: PlotTheme): string {
  const { mean, sd } = group.statistics;
  if (mean === null) return "";
  const { centre, y } = place;
  const halfBar = Math.min(place.band * 0.35, 28);
  const bar = element("line", {
    class: "mean",
    x1: centre - halfBar,
    x2: centre + halfBar,
    y1: y(mean),
    y2: y(mean),
    stroke: theme.summary,
    "stroke-width": 2.5,
  });
  if (sd === null) return bar;
  const [top, bottom] = [coordinate(y(mean + sd)), coordinate(y(mean - sd))];
  const [left, right] = [coordinate(centre - halfBar / 2), coordinate(centre + halfBar / 2)];
  const whiskers = element("path", {
    class: "sd",
    d: `M${coordinate(centre)} ${top}V${bottom}M${left} ${top}H${right}M${left} ${bottom}H${right}`,
    stroke: theme.summary,
    "stroke-width": 1.5,
    fill: "none",
  });
  return bar + whiskers;
}

/** The group's name with its n: underneath each other, or on one turned line when names are long. */
function groupLabels(group: GroupSummary, place: GroupPlace, theme: PlotTheme): string {
  const { centre, labelY } = place;
  const count = `n = ${group.statistics.n}`;
  if (place.turnNames) {
    return textElement(`${group.name} (${count})`, {
      x: centre,
      y: labelY,
      transform: `rotate(-35 ${coordinate(centre)} ${coordinate(labelY)})`,
      "text-anchor": "end",
      fill: theme.text,
    });
  }
  return (
    textElement(group.name, { x: centre, y: labelY, "text-anchor": "middle", fill: theme.text }) +
    textElement(count, {
      x: centre,
      y: labelY + 15,
      "text-anchor": "middle",
      fill: theme.muted,
      "font-size": 11,
    })
  );
}

export function dotPlotSvg(table: GroupSummaryTable, options: DotPlotOptions): string {
  const theme = options.theme ?? LIGHT_PLOT_THEME;
  const groups = table.groups;
  const longestName = Math.max(0, ...groups.map((group) => group.name.length));
  // Room for each name when the caller leaves the width open; beyond that, names are turned.
  const bandWidth = Math.min(160, Math.max(96, longestName * CHARACTER_WIDTH + 16));
  const width = options.width ?? Math.max(320, 88 + groups.length * bandWidth);
  const height = options.height ?? 360;
  const turnNames = longestName * CHARACTER_WIDTH > (width - 88) / Math.max(1, groups.length) - 8;
  const scale = niceTicks(...valueRange(groups));
  const frame: PlotFrame = {
    width,
    height,
    left: valueAxisLeft(scale),
    right: 16,
    top: 40,
    bottom: 40 + (turnNames ? Math.min(longestName * CHARACTER_WIDTH * 0.7, 120) : 14),
  };

  const y = linearScale(scale.min, scale.max, height - frame.bottom, frame.top);
  const band = (width - frame.left - frame.right) / Math.max(1, groups.length);
  const labelY = height - frame.bottom + 16;
  const drawnGroups = groups.map((group, index) => {
    const place: GroupPlace = {
      centre: frame.left + band * (index + 0.5),
      band,
      y,
      labelY,
      turnNames,
    };
    const content =
      groupPoints(group, place, theme) +
      groupSummaryMarks(group, place, theme) +
      groupLabels(group, place, theme);
    return element("g", { class: "group", "data-group": group.name }, content);
  });

  const bottomLine = y(scale.min);
  const baseline = element("line", {
    x1: frame.left,
    x2: width - frame.right,
    y1: bottomLine,
    y2: bottomLine,
    stroke: theme.muted,
  });
  const title = plotTitle(options.texts.title, frame, theme);
  const axis = valueAxis(frame, scale, y, options.texts.valueAxis, theme);
  const key = legend(groups, options.texts, theme, width - frame.right);
  return svgDocument(
    frame,
    theme,
    options.texts.title,
    [axis, ...drawnGroups, baseline, title, key].join(""),
  );
}

/** Top right: the bar's meaning, and the ring's when any point is saturated. */
function legend(
  groups: readonly GroupSummary[],
  texts: DotPlotTexts,
  theme: PlotTheme,
  right: number,
): string {
  const label = (text: string, y: number) =>
    textElement(text, {
      x: right - 128,
      y,
      "dominant-baseline": "middle",
      fill: theme.muted,
      "font-size": 11,
    });
  const entries = [
    element("line", {
      x1: right - 150,
      x2: right - 134,
      y1: 16,
      y2: 16,
      stroke: theme.summary,
      "stroke-width": 2.5,
    }) + label(texts.meanAndSd, 16),
  ];
  if (groups.some((group) => group.saturatedCount > 0)) {
    entries.push(
      element("circle", {
        cx: right - 142,
        cy: 32,
        r: POINT_RADIUS,
        fill: "none",
        stroke: theme.saturated,
        "stroke-width": 2,
      }) + label(texts.saturated, 32),
    );
  }
  return element("g", { class: "legend" }, entries.join(""));
}
