// The columns of the results table: which are shown, their headers, explanations and cells.
import type { ReactNode } from "react";
import type { RoiResult } from "../engine-facade/types";
import type { WorkspaceTextKey } from "../texts";
import { formatNumber } from "../experiment/formatNumber";

export interface CellContext {
  /** The row's label, when its ROI has one. */
  label: string | undefined;
  /** Tooltip of the saturation sign, from the formatted percentage. */
  saturationTooltip(percent: string): string;
}

export interface ResultColumn {
  key: string;
  /** Header label: a text key, or a fixed text the same in both languages. */
  label: { key: WorkspaceTextKey } | { fixed: string };
  hint: WorkspaceTextKey;
  /** Numbers sit right-aligned in equal-width figures; the ROI and label columns sit left. */
  kind: "text" | "number" | "sign";
  emphasised?: boolean;
  cell(row: RoiResult, context: CellContext): ReactNode;
}

const numberCell = (pick: (row: RoiResult) => number) => (row: RoiResult) =>
  formatNumber(pick(row));

const roiColumn: ResultColumn = {
  key: "roi",
  label: { fixed: "#" },
  hint: "roiHeaderHint",
  kind: "text",
  cell: (row) => (
    <span className={`roi-id roi-id-${row.type}`}>
      {row.type === "standard" ? `${row.id} ★` : row.id}
    </span>
  ),
};

const labelColumn: ResultColumn = {
  key: "label",
  label: { key: "label" },
  hint: "labelHint",
  kind: "text",
  cell: (_, { label }) => label ?? "—",
};

/** The column's hint: a raw scan saturates at its own ceiling (and at 0), not at 255. */
export function columnHint(column: ResultColumn, rawScan: boolean): WorkspaceTextKey {
  return rawScan && column.key === "saturated" ? "saturatedRawScanHint" : column.hint;
}

const leadingColumns: readonly ResultColumn[] = [
  {
    key: "signal",
    label: { key: "signal" },
    hint: "signalHint",
    kind: "number",
    emphasised: true,
    cell: numberCell((row) => row.corrected),
  },
  {
    key: "relative",
    label: { key: "relative" },
    hint: "relativeHint",
    kind: "number",
    cell: (row) => `${formatNumber(row.relativePercent)}%`,
  },
  {
    key: "saturated",
    label: { key: "saturated" },
    hint: "saturatedHint",
    kind: "sign",
    cell: (row, { saturationTooltip }) => {
      if (!row.saturated) return null;
      const tooltip = saturationTooltip(formatNumber(row.saturatedPercent));
      return (
        <span role="img" aria-label={tooltip} title={tooltip}>
          ⚠️
        </span>
      );
    },
  },
  {
    key: "rawIntDen",
    label: { key: "rawIntDen" },
    hint: "rawIntDenHint",
    kind: "number",
    cell: numberCell((row) => row.rawIntDen),
  },
];

const odColumn: ResultColumn = {
  key: "od",
  label: { key: "od" },
  hint: "odHint",
  kind: "number",
  cell: (row) => (row.od === undefined ? "—" : formatNumber(row.od)),
};

export const technicalColumns: readonly ResultColumn[] = [
  {
    key: "mean",
    label: { key: "mean" },
    hint: "meanHint",
    kind: "number",
    cell: numberCell((row) => row.mean),
  },
  {
    key: "background",
    label: { key: "background" },
    hint: "backgroundHint",
    kind: "number",
    cell: numberCell((row) => row.background),
  },
  {
    key: "intDen",
    label: { key: "intDen" },
    hint: "intDenHint",
    kind: "number",
    cell: numberCell((row) => row.integratedDensity),
  },
  {
    key: "ctcf",
    label: { key: "ctcf" },
    hint: "ctcfHint",
    kind: "number",
    cell: numberCell((row) => row.ctcf),
  },
];

/** The columns that are always in the first header row, left to right. */
export function basicColumns(showLabel: boolean, showOd: boolean): ResultColumn[] {
  return [
    roiColumn,
    ...(showLabel ? [labelColumn] : []),
    ...leadingColumns,
    ...(showOd ? [odColumn] : []),
  ];
}
