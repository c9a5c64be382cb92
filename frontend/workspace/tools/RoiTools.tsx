// The ROI tools above the canvas: the workflow note, the toolbar (followed by the crop bar in
// crop mode), the slider rows, the grid panel, the template row and the advanced panel. The
// grid panel and the template list are never open together.
import { useState, type Dispatch, type ReactNode } from "react";
import { useTexts, workspaceTexts } from "../../texts";
import type { WorkspaceAction, WorkspaceState } from "../workspaceState";
import { AdvancedPanel } from "./AdvancedPanel";
import { GridPanel } from "./GridPanel";
import { SliderRows } from "./SliderRows";
import { TemplateRow } from "./TemplateRow";
import { Toolbar } from "./Toolbar";
import "./roiTools.css";

export interface RoiToolsProps {
  state: WorkspaceState;
  dispatch: Dispatch<WorkspaceAction>;
  /** Runs the automatic detection. */
  onAutoDetect(): void;
  /** Restores the image from before the last crop. */
  onCropReset(): void;
  /** The crop bar, shown after the toolbar while in crop mode. */
  cropBar?: ReactNode;
  /** Where templates are kept; the web view's persistent storage unless a test gives another. */
  templateStorage?: Pick<Storage, "getItem" | "setItem">;
}

type OpenPanel = "grid" | "templates" | null;

export function RoiTools({ state, dispatch, onAutoDetect, onCropReset, cropBar, templateStorage }: RoiToolsProps) {
  const t = useTexts(workspaceTexts);
  const [openPanel, setOpenPanel] = useState<OpenPanel>(null);
  const toggle = (panel: Exclude<OpenPanel, null>) => setOpenPanel((open) => (open === panel ? null : panel));

  return (
    <div className="roi-tools">
      <p className="roi-workflow-note">{t.roiWorkflowHint}</p>
      <Toolbar
        state={state} dispatch={dispatch} onAutoDetect={onAutoDetect} onCropReset={onCropReset}
        gridPanelOpen={openPanel === "grid"} onGridPanelToggle={() => toggle("grid")}
      />
      {state.mode === "crop" && cropBar}
      <SliderRows state={state} dispatch={dispatch} />
      {openPanel === "grid" && <GridPanel state={state} dispatch={dispatch} />}
      <TemplateRow
        state={state} dispatch={dispatch} storage={templateStorage}
        listOpen={openPanel === "templates"} onListToggle={() => toggle("templates")} onListClose={() => setOpenPanel(null)}
      />
      <AdvancedPanel state={state} dispatch={dispatch} />
    </div>
  );
}
