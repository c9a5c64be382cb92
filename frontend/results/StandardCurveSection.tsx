// The standard curve: the amount of every standard ROI, the unit and the model, the fit with its R²
// and parameters (or a note saying what is missing), every sample's amount read from the curve, and
// the plot.
import { useId, useMemo } from "react";
import type { Roi } from "../engine-facade/types";
import type { CurveModel, CurveParameters } from "../experiment/curveTypes";
import { measuredValue, type MeasuredQuantity } from "../experiment/measuredQuantity";
import type { PlotTheme } from "../experiment/plotTheme";
import {
  STANDARDS_NEEDED,
  type CollectedStandards,
  type SampleAmount,
  type StandardCurveOutcome,
} from "../experiment/standardCurve";
import { formatRSquared } from "../experiment/rSquaredText";
import { standardCurveSvg } from "../experiment/standardCurveSvg";
import type { ExperimentRow } from "../experiment/types";
import {
  experimentTexts,
  useLanguage,
  useTexts,
  type ExperimentTextKey,
  type Language,
} from "../texts";
import { ParameterHint } from "../ui/ParameterHint";
import { AmountField } from "./AmountField";
import { formatNumber } from "../experiment/formatNumber";
import { OptionButtons } from "./OptionButtons";
import { PlotFigure } from "./PlotFigure";

export interface StandardCurveSectionProps {
  rois: readonly Roi[];
  rows: readonly ExperimentRow[];
  quantity: MeasuredQuantity;
  quantityName: string;
  standards: CollectedStandards;
  curve: StandardCurveOutcome | null;
  sampleAmounts: readonly SampleAmount[] | undefined;
  model: CurveModel;
  unit: string;
  theme: PlotTheme;
  onModelChange(model: CurveModel): void;
  onUnitChange(unit: string): void;
  onAmountChange(id: number, amount: number | undefined): void;
}

const TOO_FEW_TEXT: Readonly<Record<CurveModel, ExperimentTextKey>> = {
  linear: "tooFewLinear",
  "linear-through-origin": "tooFewOrigin",
  "four-parameter-logistic": "tooFewLogistic",
};

/** A fitted parameter with four significant digits: the result format's two decimals would hide a small slope. */
const parameterText = (value: number) => String(Number(value.toPrecision(4)));

/** An ROI as the results area names it: its label, or "#" and its id. */
const roiName = (roi: Pick<Roi, "id" | "label">) => roi.label || `#${roi.id}`;

/** A text, then what follows it: a blank after English punctuation, none after the full-width one. */
const labelled = (label: string, value: string, language: Language) =>
  language === "en" ? `${label} ${value}` : `${label}${value}`;

export function StandardCurveSection(props: StandardCurveSectionProps) {
  const { rois, rows, quantity, curve, model, unit } = props;
  const t = useTexts(experimentTexts);
  const titleId = useId();
  const unitId = useId();
  const standardRois = rois.filter((roi) => roi.type === "standard");
  const resultById = useMemo(() => new Map(rows.map((row) => [row.roi.id, row.result])), [rows]);
  const withUnit = (text: string) => (unit.trim() ? `${text} (${unit.trim()})` : text);

  const plot = useMemo(
    () =>
      curve?.ok
        ? standardCurveSvg(curve.curve, {
            texts: {
              title: t.standardCurve,
              amount: t.amount,
              unit: unit.trim(),
              value: props.quantityName,
            },
            theme: props.theme,
          })
        : null,
    [curve, t, unit, props.quantityName, props.theme],
  );

  return (
    <section className="experiment-section standard-curve-section" aria-labelledby={titleId}>
      <h3 id={titleId} className="experiment-title">
        {t.standardCurve}
        <ParameterHint label={t.standardCurve} text={t.standardCurveHint} />
      </h3>
      {standardRois.length === 0 ? (
        <p className="experiment-note">{t.noStandards}</p>
      ) : (
        <>
          <OptionButtons
            label={t.model}
            hint={t.modelHint}
            current={model}
            options={[
              ["linear", t.modelLinear],
              ["linear-through-origin", t.modelOrigin],
              ["four-parameter-logistic", t.modelLogistic],
            ]}
            onChoose={props.onModelChange}
          />
          <div className="experiment-option-row">
            <span className="experiment-label">
              <label htmlFor={unitId}>{t.unit}</label>
              <ParameterHint label={t.unit} text={t.unitHint} />
            </span>
            <input
              id={unitId}
              type="text"
              className="unit-field"
              value={unit}
              onChange={(event) => props.onUnitChange(event.target.value)}
            />
          </div>
          <div className="results-table-scroller">
            <table className="results-table standards-table">
              <thead>
                <tr>
                  <th scope="col" className="cell-text">
                    <span className="header-label">{t.standard}</span>
                  </th>
                  <th scope="col" className="cell-number">
                    <span className="header-label">{withUnit(t.amount)}</span>
                    <ParameterHint label={t.amount} text={t.amountHint} placement="above" />
                  </th>
                  <th scope="col" className="cell-number">
                    <span className="header-label">{props.quantityName}</span>
                  </th>
                </tr>
              </thead>
              <tbody>
                {standardRois.map((roi) => {
                  const result = resultById.get(roi.id);
                  const value = result ? measuredValue(result, quantity) : undefined;
                  return (
                    <tr key={roi.id} data-roi={roi.id}>
                      <th
                        scope="row"
                        className="cell-text roi-id-standard"
                      >{`${roiName(roi)} ★`}</th>
                      <td className="cell-number">
                        <AmountField
                          amount={roi.amount}
                          label={`${t.amount} ${roiName(roi)}`}
                          onCommit={(amount) => props.onAmountChange(roi.id, amount)}
                        />
                      </td>
                      <td className="cell-number">
                        {value === undefined ? "—" : formatNumber(value)}
                      </td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          </div>
          <CurveNotes curve={curve} model={model} standards={props.standards} rois={rois} />
          {curve?.ok && props.sampleAmounts && (
            <SamplesTable
              rows={rows}
              samples={props.sampleAmounts}
              quantityName={props.quantityName}
              amountHeader={withUnit(t.interpolated)}
            />
          )}
          {plot && <PlotFigure svg={plot} fileStem="quorvel-standard-curve" />}
        </>
      )}
    </section>
  );
}

interface CurveNotesProps {
  curve: StandardCurveOutcome | null;
  model: CurveModel;
  standards: CollectedStandards;
  rois: readonly Roi[];
}

/** The fit (R² and parameters), or what keeps it from being made; and standards left out. */
function CurveNotes({ curve, model, standards, rois }: CurveNotesProps) {
  const t = useTexts(experimentTexts);
  const language = useLanguage();
  const names = (ids: readonly number[]) =>
    ids
      .map((id) => roiName(rois.find((roi) => roi.id === id) ?? { id }))
      .join(language === "en" ? ", " : "、");
  const notes: string[] = [];
  if (curve && !curve.ok) {
    switch (curve.reason) {
      case "too-few-standards":
        notes.push(
          labelled(
            t[TOO_FEW_TEXT[model]],
            labelled(
              t.usableStandards,
              `${curve.have} / ${STANDARDS_NEEDED[model].standards}`,
              language,
            ),
            language,
          ),
        );
        break;
      case "too-few-amounts":
        notes.push(t[TOO_FEW_TEXT[model]]);
        break;
      case "negative-amount":
        notes.push(labelled(t.negativeAmount, names(curve.ids), language));
        break;
      case "flat-response":
        notes.push(t.flatResponse);
        break;
      case "no-fit":
        notes.push(t.noFit);
        break;
    }
  }
  if (curve?.ok && curve.curve.amountsWithheld) notes.push(t.ec50OutsideStandards);
  if (standards.withoutAmount.length > 0)
    notes.push(labelled(t.withoutAmount, names(standards.withoutAmount), language));

  return (
    <>
      {curve?.ok && (
        <dl className="curve-fit">
          <div>
            <dt>R²</dt>
            <dd>{formatRSquared(curve.curve.rSquared)}</dd>
            <ParameterHint label="R²" text={t.fitHint} />
          </div>
          {parameterEntries(curve.curve.parameters).map(([key, value]) => (
            <div key={key}>
              <dt>{t[key]}</dt>
              <dd>{parameterText(value)}</dd>
            </div>
          ))}
        </dl>
      )}
      {notes.map((note) => (
        <p key={note} role="note" className="experiment-note curve-note">
          {note}
        </p>
      ))}
    </>
  );
}

function parameterEntries(parameters: CurveParameters): [ExperimentTextKey, number][] {
  switch (parameters.model) {
    case "linear":
      return [
        ["slope", parameters.slope],
        ["intercept", parameters.intercept],
      ];
    case "linear-through-origin":
      return [["slope", parameters.slope]];
    case "four-parameter-logistic":
      return [
        ["bottom", parameters.bottom],
        ["top", parameters.top],
        ["ec50", parameters.ec50],
        ["hillSlope", parameters.hillSlope],
      ];
  }
}

interface SamplesTableProps {
  rows: readonly ExperimentRow[];
  samples: readonly SampleAmount[];
  quantityName: string;
  amountHeader: string;
}

const POSITION_TEXT = { below: "belowRange", above: "aboveRange" } as const;
const MISSING_AMOUNT_TEXT = {
  "no-value": "reasonNoValues",
  "outside-curve": "beyondCurve",
  "ec50-outside-standards": "amountWithheld",
} as const;

/** Every sample's amount read from the curve; amounts outside the standards' range are marked. */
function SamplesTable({ rows, samples, quantityName, amountHeader }: SamplesTableProps) {
  const t = useTexts(experimentTexts);
  const roiById = new Map(rows.map((row) => [row.roi.id, row.roi]));
  return (
    <div className="results-table-scroller samples-scroller">
      <table className="results-table samples-table">
        <thead>
          <tr>
            <th scope="col" className="cell-text">
              <span className="header-label">{t.samples}</span>
            </th>
            <th scope="col" className="cell-text">
              <span className="header-label">{t.colGroup}</span>
            </th>
            <th scope="col" className="cell-number">
              <span className="header-label">{quantityName}</span>
            </th>
            <th scope="col" className="cell-number">
              <span className="header-label">{amountHeader}</span>
              <ParameterHint label={t.interpolated} text={t.interpolatedHint} placement="above" />
            </th>
          </tr>
        </thead>
        <tbody>
          {samples.map((sample) => {
            const roi = roiById.get(sample.id);
            const outside = sample.position === "below" || sample.position === "above";
            return (
              <tr
                key={sample.id}
                data-roi={sample.id}
                data-position={sample.position ?? sample.unavailable}
              >
                <th scope="row" className="cell-text">
                  {roi ? roiName(roi) : `#${sample.id}`}
                </th>
                <td className="cell-text">{roi?.group ?? "—"}</td>
                <td className="cell-number">
                  {sample.value === null ? "—" : formatNumber(sample.value)}
                </td>
                <td
                  className={
                    outside || sample.amount === null
                      ? "cell-number cell-unavailable"
                      : "cell-number"
                  }
                >
                  {sampleAmountText(sample, t)}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}

function sampleAmountText(
  sample: SampleAmount,
  t: Readonly<Record<ExperimentTextKey, string>>,
): string {
  if (sample.amount === null) return t[MISSING_AMOUNT_TEXT[sample.unavailable ?? "no-value"]];
  const amount = formatNumber(sample.amount);
  if (sample.position === "below" || sample.position === "above")
    return `${amount} (${t[POSITION_TEXT[sample.position]]})`;
  return amount;
}
