// The table of result rows: basic columns, the optional technical group, and rows that select their ROI.
import { memo, useMemo, type KeyboardEvent } from "react";
import type { RoiResult } from "../engine-facade/types";
import { useTexts, workspaceTexts } from "../texts";
import { ParameterHint } from "../ui/ParameterHint";
import { composedTexts } from "./composedTexts";
import type { LabelMap } from "../experiment/labelMap";
import {
  basicColumns,
  columnHint,
  technicalColumns,
  type CellContext,
  type ResultColumn,
} from "./resultColumns";

export interface ResultsTableProps {
  rows: readonly RoiResult[];
  labels: LabelMap;
  showOd: boolean;
  showTechnical: boolean;
  /** Id of the technical group's header, which the toggle names as the element it controls. */
  technicalGroupId: string;
  onSelectRow(id: number): void;
  /** The image is a raw scan, measured in its own units up to its ceiling. */
  rawScan?: boolean;
}

/** The row's accessible name is English in both languages. */
function rowName(row: RoiResult): string {
  return `${row.type === "standard" ? "Standard" : "Sample"} ROI ${row.id}`;
}

const NO_COLUMNS: readonly ResultColumn[] = [];

function cellClass(column: ResultColumn, technical: boolean): string {
  return [
    `cell-${column.kind}`,
    column.emphasised ? "cell-emphasised" : "",
    technical ? "cell-technical" : "",
  ]
    .filter(Boolean)
    .join(" ");
}

export function ResultsTable({
  rows,
  labels,
  showOd,
  showTechnical,
  technicalGroupId,
  onSelectRow,
  rawScan = false,
}: ResultsTableProps) {
  const t = useTexts(workspaceTexts);
  const composed = useTexts(composedTexts);
  const showLabel = labels.size > 0;
  // The same arrays for every row and every draw, so that unchanged rows can be skipped.
  const basic = useMemo(() => basicColumns(showLabel, showOd), [showLabel, showOd]);
  const technical = showTechnical ? technicalColumns : NO_COLUMNS;

  const header = (column: ResultColumn, isTechnical: boolean) => {
    const label = "fixed" in column.label ? column.label.fixed : t[column.label.key];
    return (
      <th key={column.key} scope="col" className={cellClass(column, isTechnical)}>
        <span className="header-label">{label}</span>
        <ParameterHint label={label} text={t[columnHint(column, rawScan)]} placement="above" />
      </th>
    );
  };

  return (
    <div className="results-table-scroller">
      <table className="results-table">
        <thead>
          <tr>
            {basic.map((column) => header(column, false))}
            {showTechnical && (
              <th
                id={technicalGroupId}
                scope="colgroup"
                colSpan={technical.length}
                className="technical-group"
              >
                <span className="header-label">{t.technicalColumns}</span>
                <ParameterHint
                  label={t.technicalColumns}
                  text={t.technicalColumnsHint}
                  placement="above"
                />
              </th>
            )}
          </tr>
          {showTechnical && (
            <tr>
              <th colSpan={basic.length} aria-hidden="true" className="technical-spacer" />
              {technical.map((column) => header(column, true))}
            </tr>
          )}
        </thead>
        <tbody>
          {rows.map((row) => (
            <ResultRow
              key={row.id}
              row={row}
              label={labels.get(row.id)}
              basic={basic}
              technical={technical}
              saturatedAfterPercent={composed.saturatedAfterPercent}
              onSelectRow={onSelectRow}
            />
          ))}
        </tbody>
      </table>
    </div>
  );
}

interface ResultRowProps {
  row: RoiResult;
  label: string | undefined;
  basic: readonly ResultColumn[];
  technical: readonly ResultColumn[];
  saturatedAfterPercent: string;
  onSelectRow(id: number): void;
}

/**
 * One row of the table. Moving one ROI changes one row, so a row whose values and settings are
 * all the same as before is not drawn again (each draw formats every number exactly).
 */
const ResultRow = memo(
  function ResultRow({
    row,
    label,
    basic,
    technical,
    saturatedAfterPercent,
    onSelectRow,
  }: ResultRowProps) {
    const context: CellContext = {
      label,
      saturationTooltip: (percent) => `${percent}${saturatedAfterPercent}`,
    };
    const selectOnKey = (event: KeyboardEvent) => {
      if (event.key !== "Enter" && event.key !== " ") return;
      // Space would scroll the page and Enter could submit; the row's own action replaces both.
      event.preventDefault();
      onSelectRow(row.id);
    };
    return (
      <tr
        tabIndex={0}
        aria-label={rowName(row)}
        className="result-row"
        onClick={() => onSelectRow(row.id)}
        onKeyDown={selectOnKey}
      >
        {basic.map((column) => (
          <td key={column.key} className={cellClass(column, false)}>
            {column.cell(row, context)}
          </td>
        ))}
        {technical.map((column) => (
          <td key={column.key} className={cellClass(column, true)}>
            {column.cell(row, context)}
          </td>
        ))}
      </tr>
    );
  },
  (before, after) => {
    const { row: rowBefore, ...restBefore } = before;
    const { row: rowAfter, ...restAfter } = after;
    return sameFields(rowBefore, rowAfter) && sameFields(restBefore, restAfter);
  },
);

/** Field by field with Object.is, so that NaN equals NaN and 0 differs from −0. */
function sameFields(a: object, b: object): boolean {
  const keysA = Object.keys(a);
  if (keysA.length !== Object.keys(b).length) return false;
  return keysA.every((key) =>
    Object.is((a as Record<string, unknown>)[key], (b as Record<string, unknown>)[key]),
  );
}
