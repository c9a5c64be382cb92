// The ROI tools above the canvas: the workflow note, the toolbar (followed by the crop bar in
// crop mode), the slider rows, the grid panel, the template row and the advanced panel. The
// grid panel and the template list are never open together.
import { useContext, useState, type Dispatch, type ReactNode } from "react";
import type { ExperimentChoices } from "../../experiment/experimentAnalysis";
import { useTexts, workspaceTexts } from "../../texts";
import type { AnalysisConfig } from "../analysisConfig";
import type { WorkspaceMode } from "../model/mode";
import type { RoiTemplate } from "../model/template";
import { canRedo, canUndo } from "../roiHistory";
import type { WorkspaceAction } from "../state/actions";
import type { DetectionState } from "../state/detectionSlice";
import type { FoundArrayState } from "../state/foundArraySlice";
import type { GridState } from "../state/gridSlice";
import type { ImageState } from "../state/imageSlice";
import type { QuantificationState } from "../state/quantificationSlice";
import type { RoisState } from "../state/roisSlice";
import { AdvancedPanel } from "./AdvancedPanel";
import { BatchPanelSlot } from "./batchPanelSlot";
import { GridPanel } from "./GridPanel";
import { SliderRows } from "./SliderRows";
import { TemplateRow } from "./TemplateRow";
import { Toolbar } from "./Toolbar";
import "./roiTools.css";

export interface RoiToolsProps {
  config: AnalysisConfig;
  image: ImageState;
  rois: RoisState;
  mode: WorkspaceMode;
  grid: GridState;
  detection: DetectionState;
  foundArray: FoundArrayState;
  quantification: QuantificationState;
  /** The choices of the results area's experiment sections, which the batch's groups files follow. */
  experiment: ExperimentChoices;
  templates: readonly RoiTemplate[];
  advancedOpen: boolean;
  dispatch: Dispatch<WorkspaceAction>;
  /** Runs the automatic detection. */
  onAutoDetect(): void;
  /** Finds the printed array and places its ROIs. */
  onFindArray(): void;
  /** Restores the image from before the last crop. */
  onCropReset(): void;
  /** The crop bar, shown after the toolbar while in crop mode. */
  cropBar?: ReactNode;
  /** Where templates are kept; the web view's persistent storage unless a test gives another. */
  templateStorage?: Pick<Storage, "getItem" | "setItem">;
}

type OpenPanel = "grid" | "templates" | null;

export function RoiTools(props: RoiToolsProps) {
  const { image, rois, mode, grid, detection, foundArray, dispatch } = props;
  const t = useTexts(workspaceTexts);
  const [openPanel, setOpenPanel] = useState<OpenPanel>(null);
  // Apart from the other panels, so that nothing else closes it while a batch runs.
  const [batchOpen, setBatchOpen] = useState(false);
  const BatchPanel = useContext(BatchPanelSlot);
  const toggle = (panel: Exclude<OpenPanel, null>) =>
    setOpenPanel((open) => (open === panel ? null : panel));

  return (
    <div className="roi-tools">
      <p className="roi-workflow-note">{t.roiWorkflowHint}</p>
      <Toolbar
        mode={mode}
        polarity={image.polarity}
        enhanceFaint={detection.enhanceFaint}
        detecting={detection.running}
        findingArray={foundArray.finding}
        grayPending={image.grayPending}
        canUndo={canUndo(rois.list)}
        canRedo={canRedo(rois.list)}
        cropResettable={image.preCropImage !== null}
        dispatch={dispatch}
        onAutoDetect={props.onAutoDetect}
        onCropReset={props.onCropReset}
        onFindArray={() => {
          // The grid panel shows what was found and how to adjust it.
          setOpenPanel("grid");
          props.onFindArray();
        }}
        gridPanelOpen={openPanel === "grid"}
        onGridPanelToggle={() => toggle("grid")}
        batchPanelOpen={batchOpen}
        onBatchPanelToggle={() => setBatchOpen((open) => !open)}
      />
      {batchOpen && BatchPanel && (
        <BatchPanel
          current={{
            rois: rois.list.current,
            groupOrder: rois.groupOrder,
            polarity: image.polarity,
            quantification: props.quantification,
            experiment: props.experiment,
            saturationWarnPercent: props.config.qc.saturationWarnPercent,
            defaultRadius: rois.defaultRadius,
            includeEmpty: foundArray.includeEmpty,
          }}
          onClose={() => setBatchOpen(false)}
        />
      )}
      {mode === "crop" && props.cropBar}
      <SliderRows
        limits={props.config.detection}
        sensitivity={detection.sensitivity}
        margin={detection.margin}
        rois={rois.list.current}
        selectedRoiId={rois.selectedId}
        defaultRadius={rois.defaultRadius}
        dispatch={dispatch}
      />
      {openPanel === "grid" && (
        <GridPanel
          grid={grid.config}
          guideLines={grid.guideLines}
          mode={mode}
          image={image.current}
          margin={detection.margin}
          defaultRadius={rois.defaultRadius}
          lattice={foundArray.lattice}
          dispatch={dispatch}
        />
      )}
      <TemplateRow
        templates={props.templates}
        rois={rois.list.current}
        defaultRadius={rois.defaultRadius}
        groupOrder={rois.groupOrder}
        dispatch={dispatch}
        storage={props.templateStorage}
        listOpen={openPanel === "templates"}
        onListToggle={() => toggle("templates")}
        onListClose={() => setOpenPanel(null)}
      />
      <AdvancedPanel
        open={props.advancedOpen}
        quantification={props.quantification}
        thresholdMethod={detection.thresholdMethod}
        includeEmptyPositions={foundArray.includeEmpty}
        dispatch={dispatch}
      />
    </div>
  );
}
