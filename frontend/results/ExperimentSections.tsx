// The experiment sections of the results area, below the per-ROI table: the measured quantity, the
// groups with their summary and dot plot, and the standard curve.
import type { QuantMode, Roi } from "../engine-facade/types";
import type { Grouping } from "../experiment/groups";
import { availableQuantities, type MeasuredQuantity } from "../experiment/measuredQuantity";
import { experimentTexts, useTexts, type ExperimentTextKey } from "../texts";
import type { ExperimentAnalysis, ExperimentChoices } from "../experiment/experimentAnalysis";
import { GroupsSection } from "./GroupsSection";
import { OptionButtons } from "./OptionButtons";
import { StandardCurveSection } from "./StandardCurveSection";
import { usePlotTheme } from "./usePlotTheme";

/** What the workspace gives the experiment sections, and how they hand changes back. */
export interface ExperimentInputs {
  /** The whole current ROI list: groups, types and standard amounts are read and edited here. */
  rois: readonly Roi[];
  /** The order of the groups (see experiment/groups.ts). */
  groupOrder: readonly string[];
  /** The ROIs picked on the canvas with Shift+click. */
  pickedIds: readonly number[];
  /** Commits a grouping change (ROIs and order) as one undoable step. */
  onGroupingChange(grouping: Grouping<Roi>): void;
  /** Commits a changed ROI list (a standard's amount) as one undoable step. */
  onRoisChange(rois: readonly Roi[]): void;
  /**
   * The choices made in the sections, when the workspace keeps them (so that an analysis file can
   * carry them); without them the results area keeps its own.
   */
  choices?: ExperimentChoices;
  onChoicesChange?(change: Partial<ExperimentChoices>): void;
}

export interface ExperimentSectionsProps {
  inputs: ExperimentInputs;
  analysis: ExperimentAnalysis;
  quantMode: QuantMode;
  choices: ExperimentChoices;
  onChoicesChange(change: Partial<ExperimentChoices>): void;
}

export const QUANTITY_TEXT: Readonly<Record<MeasuredQuantity, ExperimentTextKey>> = {
  signal: "quantitySignal",
  ctcf: "quantityCtcf",
  od: "quantityOd",
};

export function ExperimentSections({
  inputs,
  analysis,
  quantMode,
  choices,
  onChoicesChange,
}: ExperimentSectionsProps) {
  const t = useTexts(experimentTexts);
  const theme = usePlotTheme();
  const quantityName = t[QUANTITY_TEXT[analysis.quantity]];
  const setAmount = (id: number, amount: number | undefined) =>
    inputs.onRoisChange(
      inputs.rois.map((roi) => {
        if (roi.id !== id) return roi;
        const { amount: _previous, ...rest } = roi;
        return amount === undefined ? rest : { ...rest, amount };
      }),
    );

  return (
    <div className="experiment">
      <OptionButtons
        label={t.quantity}
        hint={t.quantityHint}
        current={analysis.quantity}
        options={availableQuantities(quantMode).map(
          (quantity) => [quantity, t[QUANTITY_TEXT[quantity]]] as const,
        )}
        onChoose={(quantity) => onChoicesChange({ quantity })}
      />
      <GroupsSection
        grouping={{ order: inputs.groupOrder, rois: inputs.rois }}
        pickedIds={inputs.pickedIds}
        summary={analysis.summary}
        quantityName={quantityName}
        theme={theme}
        onGroupingChange={inputs.onGroupingChange}
        onReferenceChange={(reference) => onChoicesChange({ reference })}
      />
      <StandardCurveSection
        rois={inputs.rois}
        rows={analysis.rows}
        quantity={analysis.quantity}
        quantityName={quantityName}
        standards={analysis.standards}
        curve={analysis.curve}
        sampleAmounts={analysis.sampleAmounts}
        model={choices.model}
        unit={choices.unit}
        theme={theme}
        onModelChange={(model) => onChoicesChange({ model })}
        onUnitChange={(unit) => onChoicesChange({ unit })}
        onAmountChange={setAmount}
      />
    </div>
  );
}
