// The group summary: one row per group with its statistics and its comparison with the reference.
// A value that does not exist shows why, in a few words, instead of a number. The group's name
// can be renamed in place, and the group deleted (its ROIs become ungrouped).
import { useRef, useState, type KeyboardEvent } from "react";
import type { DescriptiveField } from "../experiment/descriptiveStatistics";
import { pValueField } from "../experiment/groupsCsv";
import type {
  ComparisonField,
  GroupSummary,
  GroupSummaryTable as SummaryTable,
} from "../experiment/groupSummary";
import type { UnavailableReason } from "../experiment/types";
import { experimentTexts, useTexts, type ExperimentTextKey } from "../texts";
import { ParameterHint } from "../ui/ParameterHint";
import { formatNumber } from "../experiment/formatNumber";
import { UNAVAILABLE_TEXT_KEY } from "./unavailableText";

export interface GroupSummaryTableProps {
  table: SummaryTable;
  /** Renames a group; answers the text of a refusal, or null when the name was taken. */
  onRename(from: string, to: string): string | null;
  onDelete(name: string): void;
}

type Cell = { value: string } | { reason: UnavailableReason };

interface SummaryColumn {
  key: string;
  label: ExperimentTextKey;
  hint: ExperimentTextKey;
  cell(group: GroupSummary): Cell;
}

function statistic(field: DescriptiveField) {
  return (group: GroupSummary): Cell => {
    const value = group.statistics[field];
    return value === null
      ? { reason: group.statistics.unavailable[field] ?? "no-values" }
      : { value: formatNumber(value) };
  };
}

// Written as in the groups file, so that the two agree digit for digit: df with two decimals (the
// APA sentence rounds it to one), p with four significant digits.
function comparison(field: ComparisonField, format: (value: number) => string) {
  return (group: GroupSummary): Cell => {
    const value = group.comparison[field];
    return value === null
      ? { reason: group.comparison.unavailable[field] ?? "no-values" }
      : { value: format(value) };
  };
}

function interval(group: GroupSummary): Cell {
  const { ci95Lower, ci95Upper, unavailable } = group.statistics;
  if (ci95Lower === null || ci95Upper === null)
    return { reason: unavailable.ci95Lower ?? "no-values" };
  return { value: `${formatNumber(ci95Lower)} – ${formatNumber(ci95Upper)}` };
}

const COLUMNS: readonly SummaryColumn[] = [
  {
    key: "n",
    label: "colN",
    hint: "colNHint",
    cell: (group) => ({ value: String(group.statistics.n) }),
  },
  { key: "mean", label: "colMean", hint: "colMeanHint", cell: statistic("mean") },
  { key: "sd", label: "colSd", hint: "colSdHint", cell: statistic("sd") },
  { key: "sem", label: "colSem", hint: "colSemHint", cell: statistic("sem") },
  { key: "ci", label: "colCi", hint: "colCiHint", cell: interval },
  { key: "cv", label: "colCv", hint: "colCvHint", cell: statistic("cvPercent") },
  { key: "min", label: "colMin", hint: "colMinHint", cell: statistic("min") },
  { key: "max", label: "colMax", hint: "colMaxHint", cell: statistic("max") },
  {
    key: "saturated",
    label: "colSaturated",
    hint: "colSaturatedHint",
    cell: (group) => ({ value: String(group.saturatedCount) }),
  },
  {
    key: "fold",
    label: "colFoldChange",
    hint: "colFoldChangeHint",
    cell: comparison("foldChange", formatNumber),
  },
  { key: "t", label: "colT", hint: "colTHint", cell: comparison("t", formatNumber) },
  {
    key: "df",
    label: "colDf",
    hint: "colDfHint",
    cell: comparison("degreesOfFreedom", formatNumber),
  },
  { key: "p", label: "colP", hint: "colPHint", cell: comparison("p", pValueField) },
];

export function GroupSummaryTable({ table, onRename, onDelete }: GroupSummaryTableProps) {
  const t = useTexts(experimentTexts);
  return (
    <div className="results-table-scroller group-summary-scroller">
      <table className="results-table group-summary">
        <thead>
          <tr>
            <th scope="col" className="cell-text">
              <span className="header-label">{t.colGroup}</span>
              <ParameterHint label={t.colGroup} text={t.colGroupHint} placement="above" />
            </th>
            {COLUMNS.map((column) => (
              <th key={column.key} scope="col" className="cell-number">
                <span className="header-label">{t[column.label]}</span>
                <ParameterHint label={t[column.label]} text={t[column.hint]} placement="above" />
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {table.groups.map((group) => (
            <tr
              key={group.name}
              data-group={group.name}
              data-reference={group.name === table.reference ? "" : undefined}
            >
              <th scope="row" className="cell-text group-name-cell">
                <GroupName name={group.name} onRename={onRename} onDelete={onDelete} />
              </th>
              {COLUMNS.map((column) => {
                const cell = column.cell(group);
                return "value" in cell ? (
                  <td key={column.key} className="cell-number">
                    {cell.value}
                  </td>
                ) : (
                  <td key={column.key} className="cell-number cell-unavailable">
                    {t[UNAVAILABLE_TEXT_KEY[cell.reason]]}
                  </td>
                );
              })}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

interface GroupNameProps {
  name: string;
  onRename(from: string, to: string): string | null;
  onDelete(name: string): void;
}

/** The name as a button; pressed, a field: Enter or leaving it renames, Escape keeps the name. */
function GroupName({ name, onRename, onDelete }: GroupNameProps) {
  const t = useTexts(experimentTexts);
  const [draft, setDraft] = useState<string | null>(null);
  const [refusal, setRefusal] = useState<string | null>(null);
  // The field can lose the focus while it closes; only the first ending of an edit counts.
  const editing = useRef(false);

  const open = () => {
    editing.current = true;
    setRefusal(null);
    setDraft(name);
  };
  const close = () => {
    editing.current = false;
    setDraft(null);
  };
  const finish = (keepOpenOnRefusal: boolean) => {
    if (!editing.current || draft === null) return;
    const refused = onRename(name, draft);
    setRefusal(refused);
    if (refused === null || !keepOpenOnRefusal) close();
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") finish(true);
    if (event.key === "Escape") {
      close();
      setRefusal(null);
    }
  };

  return (
    <>
      <span className="group-name">
        {draft === null ? (
          <button type="button" className="group-name-button" title={t.renameGroup} onClick={open}>
            {name}
          </button>
        ) : (
          <input
            className="group-name-field"
            aria-label={`${t.renameGroup} ${name}`}
            aria-invalid={refusal !== null}
            value={draft}
            autoFocus
            onChange={(event) => setDraft(event.target.value)}
            onKeyDown={onKeyDown}
            onBlur={() => finish(false)}
          />
        )}
        <button
          type="button"
          className="group-delete"
          title={t.deleteGroup}
          aria-label={`${t.deleteGroup} ${name}`}
          onClick={() => onDelete(name)}
        >
          ×
        </button>
      </span>
      {refusal !== null && (
        <span role="alert" className="group-name-refusal">
          {refusal}
        </span>
      )}
    </>
  );
}
