// Zoom, contrast and brightness of the canvas. They change only what is shown, never the pixels
// that are measured, which the note under the row says.
import { useId, type ReactNode } from "react";
import { useTexts, workspaceTexts, type WorkspaceTextKey } from "../../texts";
import { ParameterHint } from "../../ui/ParameterHint";
import "./viewControls.css";

export interface ViewControlsProps {
  zoom: number;
  contrast: number;
  brightness: number;
  onZoomChange(value: number): void;
  onContrastChange(value: number): void;
  onBrightnessChange(value: number): void;
  /** All three back to 1. */
  onReset(): void;
  /** Controls of the image's own display (a raw scan's display window), in a row below. */
  children?: ReactNode;
}

interface SliderSpec {
  label: WorkspaceTextKey;
  hint: WorkspaceTextKey;
  min: number;
  max: number;
  value: number;
  onChange(value: number): void;
}

export function ViewControls(props: ViewControlsProps) {
  const t = useTexts(workspaceTexts);
  const id = useId();
  const sliders: SliderSpec[] = [
    {
      label: "zoom",
      hint: "zoomHint",
      min: 0.25,
      max: 4,
      value: props.zoom,
      onChange: props.onZoomChange,
    },
    {
      label: "contrast",
      hint: "contrastHint",
      min: 0.5,
      max: 2.5,
      value: props.contrast,
      onChange: props.onContrastChange,
    },
    {
      label: "brightness",
      hint: "brightnessHint",
      min: 0.5,
      max: 2,
      value: props.brightness,
      onChange: props.onBrightnessChange,
    },
  ];
  const untouched = props.zoom === 1 && props.contrast === 1 && props.brightness === 1;
  return (
    <div className="view-controls">
      <div className="view-controls-row">
        {sliders.map((slider) => (
          <div key={slider.label} className="view-control">
            <span id={`${id}-${slider.label}`}>{t[slider.label]}</span>
            <ParameterHint label={t[slider.label]} text={t[slider.hint]} />
            <input
              type="range"
              aria-labelledby={`${id}-${slider.label}`}
              min={slider.min}
              max={slider.max}
              step={0.05}
              value={slider.value}
              onChange={(event) => slider.onChange(Number(event.target.value))}
            />
            <output className="view-control-value">{Math.round(slider.value * 100)}%</output>
          </div>
        ))}
        <button type="button" className="button" disabled={untouched} onClick={props.onReset}>
          {t.viewReset}
        </button>
      </div>
      {props.children}
      <p className="view-controls-note">{t.viewNote}</p>
    </div>
  );
}
