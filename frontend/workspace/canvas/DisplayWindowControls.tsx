// The display window of a raw scan, beside contrast and brightness: its black and white points
// as 16-bit values, and Auto, which goes back to the window taken from the data. Above them, the
// file's sample depth and value range with the image name.
import { useId } from "react";
import { rawScanTexts, useLanguage, useTexts } from "../../texts";
import { DraftNumberField } from "../../ui/DraftNumberField";
import { ParameterHint } from "../../ui/ParameterHint";
import type { DisplayWindow, RawScan } from "../model/rawScan";
import { rawScanLabel } from "./rawScanLabel";

export interface DisplayWindowControlsProps {
  scan: RawScan;
  /** The image's name, when it has one. */
  name?: string;
  window: DisplayWindow;
  auto: DisplayWindow;
  onChange(window: DisplayWindow): void;
}

export function DisplayWindowControls({
  scan,
  name,
  window,
  auto,
  onChange,
}: DisplayWindowControlsProps) {
  const t = useTexts(rawScanTexts);
  const language = useLanguage();
  const id = useId();
  const label = rawScanLabel(scan, language);
  const fields = [
    { key: "black", text: t.windowBlack, value: window.black },
    { key: "white", text: t.windowWhite, value: window.white },
  ] as const;
  const isAuto = window.black === auto.black && window.white === auto.white;
  return (
    <div className="view-controls-row display-window" role="group" aria-labelledby={id}>
      <p className="display-window__label" data-testid="raw-scan-label">
        {name ? `${name} · ${label}` : label}
      </p>
      <span id={id} className="view-control">
        {t.displayWindow}
      </span>
      <ParameterHint label={t.displayWindow} text={t.displayWindowHint} />
      {fields.map((field) => (
        <label key={field.key} className="view-control">
          {field.text}
          <DraftNumberField
            className="display-window__value"
            min={0}
            max={65535}
            step={1}
            value={field.value}
            onEntry={(text) => {
              const value = Number(text);
              const next = { ...window, [field.key]: value };
              // A value on the way to another (white below black) is shown but not yet applied.
              if (text !== "" && Number.isInteger(value) && validOrder(next)) onChange(next);
            }}
          />
        </label>
      ))}
      <button type="button" className="button" disabled={isAuto} onClick={() => onChange(auto)}>
        {t.windowAuto}
      </button>
    </div>
  );
}

function validOrder({ black, white }: DisplayWindow): boolean {
  return black >= 0 && white <= 65535 && white > black;
}
