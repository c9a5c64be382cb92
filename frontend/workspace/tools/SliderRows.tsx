// Detection sensitivity, ROI size (with "Apply All") and margin, each a label with its hint,
// a slider and the value shown.
import { useId, type Dispatch, type ReactNode } from "react";
import type { Roi } from "../../engine-facade/types";
import { useTexts, workspaceTexts } from "../../texts";
import { ParameterHint } from "../../ui/ParameterHint";
import type { AnalysisConfig } from "../analysisConfig";
import type { WorkspaceAction } from "../state/actions";
import { radiusText, selectedRadius, withRadius } from "./roiSize";

export interface SliderRowsProps {
  /** The sensitivity slider's range and step. */
  limits: AnalysisConfig["detection"];
  sensitivity: number;
  margin: number;
  rois: readonly Roi[];
  selectedRoiId: number | null;
  defaultRadius: number;
  dispatch: Dispatch<WorkspaceAction>;
}

export function SliderRows({
  limits,
  sensitivity,
  margin,
  rois,
  selectedRoiId,
  defaultRadius,
  dispatch,
}: SliderRowsProps) {
  const t = useTexts(workspaceTexts);
  const selected = selectedRadius(rois, selectedRoiId);
  const size = selected ?? defaultRadius;
  const selectedId = selected === undefined ? undefined : selectedRoiId!;

  return (
    <div className="roi-sliders">
      <SliderRow
        label={t.sensitivity}
        hint={t.sensitivityHint}
        min={limits.minSensitivity}
        max={limits.maxSensitivity}
        step={limits.sensitivityStep}
        value={sensitivity}
        shown={sensitivity.toFixed(2)}
        onChange={(value) => dispatch({ type: "sensitivityChanged", value })}
      />
      <SliderRow
        label={t.roiSize}
        hint={t.roiSizeHint}
        min={5}
        max={100}
        step={1}
        value={size}
        shown={radiusText(size)}
        onChange={(value) =>
          selectedId === undefined
            ? dispatch({ type: "defaultRadiusChanged", value })
            : dispatch({ type: "roisSet", rois: withRadius(rois, value, selectedId) })
        }
      >
        <button
          type="button"
          className="button roi-tool"
          title={t.applyToAll}
          onClick={() => dispatch({ type: "roisSet", rois: withRadius(rois, size) })}
        >
          {t.applyToAll}
        </button>
      </SliderRow>
      <SliderRow
        label={t.margin}
        hint={t.marginHint}
        min={0}
        max={0.2}
        step={0.01}
        value={margin}
        shown={`${Math.round(margin * 100)}%`}
        onChange={(value) => dispatch({ type: "marginChanged", value })}
      />
    </div>
  );
}

interface SliderRowProps {
  label: string;
  hint: string;
  min: number;
  max: number;
  step: number;
  value: number;
  shown: string;
  onChange(value: number): void;
  children?: ReactNode;
}

function SliderRow({
  label,
  hint,
  min,
  max,
  step,
  value,
  shown,
  onChange,
  children,
}: SliderRowProps) {
  const id = useId();
  return (
    <div className="roi-slider-row">
      <span className="roi-slider-label">
        <span id={id}>{label}</span>
        <ParameterHint label={label} text={hint} />
      </span>
      <input
        type="range"
        aria-labelledby={id}
        min={min}
        max={max}
        step={step}
        value={value}
        onChange={(event) => onChange(Number(event.target.value))}
      />
      <output className="roi-slider-value">{shown}</output>
      {children}
    </div>
  );
}
