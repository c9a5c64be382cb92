// The ROI toolbar, one wrapping row in a fixed order. A mode button is highlighted while its
// mode is active; pressing it then returns to "select", pressing it in another mode switches
// straight to its own.
import type { Dispatch } from "react";
import type { Polarity } from "../../engine-facade/types";
import { useTexts, workspaceTexts } from "../../texts";
import { ParameterHint } from "../../ui/ParameterHint";
import type { WorkspaceMode } from "../model/mode";
import type { WorkspaceAction } from "../state/actions";

export interface ToolbarProps {
  mode: WorkspaceMode;
  polarity: Polarity;
  enhanceFaint: boolean;
  /** An automatic detection is running. */
  detecting: boolean;
  /** Find Array is searching. */
  findingArray: boolean;
  /** The image's gray image, which Find Array searches, is still being made. */
  grayPending: boolean;
  canUndo: boolean;
  canRedo: boolean;
  /** There is an image from before a crop to go back to. */
  cropResettable: boolean;
  dispatch: Dispatch<WorkspaceAction>;
  gridPanelOpen: boolean;
  onGridPanelToggle(): void;
  onAutoDetect(): void;
  onFindArray(): void;
  onCropReset(): void;
  batchPanelOpen: boolean;
  onBatchPanelToggle(): void;
}

export function Toolbar({
  mode,
  polarity,
  enhanceFaint,
  detecting,
  findingArray,
  grayPending,
  canUndo,
  canRedo,
  cropResettable,
  dispatch,
  gridPanelOpen,
  onGridPanelToggle,
  onAutoDetect,
  onFindArray,
  onCropReset,
  batchPanelOpen,
  onBatchPanelToggle,
}: ToolbarProps) {
  const t = useTexts(workspaceTexts);
  const modeButton = (buttonMode: WorkspaceMode, text: string) => {
    const active = mode === buttonMode;
    return (
      <button
        type="button"
        className="button roi-tool"
        aria-pressed={active}
        onClick={() => dispatch({ type: "modeChanged", mode: active ? "select" : buttonMode })}
      >
        {text}
      </button>
    );
  };
  const dark = polarity === "dark-on-light";
  const current = dark ? t.polarityDark : t.polarityLight;
  const other = dark ? t.polarityLight : t.polarityDark;

  return (
    <div className="roi-toolbar" role="toolbar">
      <span className="roi-toolbar-group">
        <button
          type="button"
          className={`button button--primary roi-tool${detecting ? " is-busy" : ""}`}
          disabled={detecting}
          onClick={onAutoDetect}
        >
          {detecting ? t.detecting : t.autoDetect}
        </button>
        <span className="roi-toolbar-muted">{t.autoDetectAssist}</span>
      </span>
      <span className="roi-toolbar-group">
        <button
          type="button"
          className={`button button--primary roi-tool${findingArray ? " is-busy" : ""}`}
          disabled={findingArray || grayPending}
          onClick={onFindArray}
        >
          {findingArray ? t.findingArray : t.findArray}
        </button>
        <ParameterHint label={t.findArray} text={t.findArrayHint} />
      </span>
      <span className="roi-toolbar-switch" data-on={enhanceFaint ? "" : undefined}>
        <label>
          <input
            type="checkbox"
            checked={enhanceFaint}
            onChange={(event) =>
              dispatch({ type: "enhanceFaintChanged", value: event.target.checked })
            }
          />
          {t.enhanceFaint}
        </label>
        <ParameterHint label={t.enhanceFaint} text={t.enhanceFaintHint} />
      </span>
      {modeButton("add", t.addRoi)}
      {modeButton("delete", t.deleteRoi)}
      <button
        type="button"
        className="button roi-tool"
        disabled={!canUndo}
        onClick={() => dispatch({ type: "roisUndone" })}
      >
        {t.undo}
      </button>
      <button
        type="button"
        className="button roi-tool"
        disabled={!canRedo}
        onClick={() => dispatch({ type: "roisRedone" })}
      >
        {t.redo}
      </button>
      <button
        type="button"
        className="button roi-tool"
        onClick={() => dispatch({ type: "roisReset", rois: [] })}
      >
        {t.reset}
      </button>
      <span className="roi-toolbar-group">
        <button
          type="button"
          className="button roi-tool"
          title={`${t.polaritySwitchTo} ${other}`}
          onClick={() => dispatch({ type: "polarityToggled" })}
        >
          {`⇄ ${t.polarityCurrent}: ${current}`}
        </button>
        <ParameterHint label={current} text={t.polarityHint} />
      </span>
      <button
        type="button"
        className="button roi-tool"
        aria-pressed={gridPanelOpen}
        onClick={onGridPanelToggle}
      >
        {`📐 ${t.grid}`}
      </button>
      <button
        type="button"
        className="button roi-tool"
        aria-pressed={mode === "crop"}
        onClick={() => dispatch({ type: "cropModeToggled" })}
      >
        {`✂️ ${t.crop}`}
      </button>
      {cropResettable && mode !== "crop" && (
        <button type="button" className="button roi-tool" onClick={onCropReset}>
          {`↺ ${t.cropReset}`}
        </button>
      )}
      <button
        type="button"
        className="button roi-tool"
        aria-pressed={batchPanelOpen}
        title={t.batchTooltip}
        onClick={onBatchPanelToggle}
      >
        {t.batch}
      </button>
    </div>
  );
}
