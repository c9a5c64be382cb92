// The face of the workspace once an image is loaded: tools, image controls, view controls and
// the canvas on the left; the results on the right (1 : 0.4, stacked on narrow windows).
import { useMemo, type RefObject } from "react";
import type { ExperimentInputs } from "../results/ExperimentSections";
import { ResultsPanel } from "../results/ResultsPanel";
import { useLanguage, useTexts, workspaceTexts } from "../texts";
import { ImageCanvas, type ImageCanvasHandle } from "./canvas/ImageCanvas";
import type { AnalysisFileActions } from "./analysisFile/useAnalysisFile";
import { useProcessedCopy } from "./analysisFile/useProcessedCopy";
import { DisplayWindowControls } from "./canvas/DisplayWindowControls";
import { rawScanLabel } from "./canvas/rawScanLabel";
import { useDisplayWindow } from "./canvas/useDisplayWindow";
import { ViewControls } from "./canvas/ViewControls";
import { HistoryStrip } from "./history/HistoryStrip";
import { CropBar } from "./intake/CropBar";
import { PageChooser } from "./intake/PageChooser";
import { ReplaceImageButton } from "./intake/ReplaceImageButton";
import { RotationControls } from "./intake/RotationControls";
import { typeOfPage } from "./intake/scanImage";
import { RoiTools } from "./tools/RoiTools";
import type { WorkspaceAction } from "./state/actions";
import type { WorkspaceModel } from "./useWorkspace";

export interface LoadedWorkspaceProps {
  workspace: WorkspaceModel;
  canvasRef: RefObject<ImageCanvasHandle | null>;
  /** Saving and opening analysis files; without it, no Save Analysis button. */
  analysisFile?: AnalysisFileActions;
  /** Opens a chosen image or analysis file; defaults to opening it as an image. */
  onFile?(file: File): void;
}

export function LoadedWorkspace({
  workspace,
  canvasRef,
  analysisFile,
  onFile = (file) => void workspace.openFile(file),
}: LoadedWorkspaceProps) {
  const t = useTexts(workspaceTexts);
  const language = useLanguage();
  const { state, dispatch, rows } = workspace;
  const { image, grid, view } = state;
  const display = useDisplayWindow(image.current);
  const raw = image.current?.raw;
  const currentEntry = state.history.entries.find((entry) => entry.id === state.history.currentId);
  const processedCopy = useProcessedCopy(currentEntry?.file, raw);
  const rois = state.rois.list.current;
  // One function for the life of the face, so that unchanged result rows are not drawn again.
  const selectRow = useMemo(() => rowSelector(dispatch), [dispatch]);
  const { groupOrder, pickedIds } = state.rois;
  const choices = state.experiment;
  const experiment = useMemo<ExperimentInputs>(
    () => ({
      rois,
      groupOrder,
      pickedIds,
      onGroupingChange: (grouping) =>
        dispatch({ type: "groupingSet", rois: grouping.rois, groupOrder: grouping.order }),
      onRoisChange: (list) => dispatch({ type: "roisSet", rois: list }),
      choices,
      onChoicesChange: (change) => dispatch({ type: "experimentChoicesChanged", change }),
    }),
    [rois, groupOrder, pickedIds, choices, dispatch],
  );
  return (
    // The installed size is readable from outside, e.g. by the browser tests.
    <div
      className="workspace-columns"
      data-image-size={`${image.current?.width}x${image.current?.height}`}
    >
      <div className="workspace-columns__main">
        <RoiTools
          config={state.config}
          image={image}
          rois={state.rois}
          mode={state.mode}
          grid={grid}
          detection={state.detection}
          foundArray={state.foundArray}
          quantification={state.quantification}
          experiment={state.experiment}
          templates={state.templates}
          advancedOpen={view.advancedOpen}
          dispatch={dispatch}
          onAutoDetect={() => void workspace.runAutoDetect()}
          onFindArray={() => void workspace.runFindArray()}
          onCropReset={() => void workspace.resetCrop()}
          cropBar={
            <CropBar
              cropRect={image.cropRect}
              onConfirm={() => void workspace.confirmCrop()}
              onCancel={() => dispatch({ type: "cropCancelled" })}
            />
          }
        />
        <div className="workspace-image-controls">
          <ReplaceImageButton onFile={onFile} />
          <HistoryStrip
            entries={state.history.entries}
            currentId={state.history.currentId}
            onReopen={(entry) => {
              if (!analysisFile?.reopen(entry)) void workspace.reopenHistoryEntry(entry);
            }}
            onRemove={(id) => dispatch({ type: "historyEntryRemoved", id })}
            {...(raw && { currentDetail: rawScanLabel(raw, language) })}
          />
        </div>
        <div className="workspace-view-controls">
          <RotationControls
            previewRotation={image.previewRotation}
            appliedRotation={image.appliedRotation}
            busy={image.rotationBusy}
            onPreviewChange={(value) => dispatch({ type: "previewRotationChanged", value })}
            onApply={(angle) => void workspace.applyRotation(angle)}
          />
          <ViewControls
            zoom={view.zoom}
            contrast={view.contrast}
            brightness={view.brightness}
            onZoomChange={(value) => dispatch({ type: "viewZoomChanged", value })}
            onContrastChange={(value) => dispatch({ type: "viewContrastChanged", value })}
            onBrightnessChange={(value) => dispatch({ type: "viewBrightnessChanged", value })}
            onReset={() => dispatch({ type: "viewReset" })}
          >
            {raw && display.window && display.auto && (
              <DisplayWindowControls
                scan={raw}
                {...(currentEntry && { name: currentEntry.name })}
                window={display.window}
                auto={display.auto}
                onChange={display.setWindow}
              />
            )}
            {raw && currentEntry && (
              <PageChooser
                pageCount={raw.pageCount}
                page={raw.page}
                onChoose={(page) =>
                  // The page is opened from the file as the history keeps it, as a new image.
                  onFile(
                    new File([currentEntry.file], currentEntry.name, {
                      type: typeOfPage(currentEntry.file.type, page),
                    }),
                  )
                }
              />
            )}
          </ViewControls>
        </div>
        <ImageCanvas
          ref={canvasRef}
          image={image.current}
          rois={rois}
          mode={state.mode}
          selectedRoiId={state.rois.selectedId}
          defaultRadius={state.rois.defaultRadius}
          margin={state.detection.margin}
          gridConfig={grid.config}
          guideLines={grid.guideLines}
          cropRect={image.cropRect}
          lattice={state.foundArray.lattice}
          viewZoom={view.zoom}
          viewContrast={view.contrast}
          viewBrightness={view.brightness}
          {...(display.source && { displaySource: display.source })}
          previewTurn={image.previewRotation - image.appliedRotation}
          onRoisShow={(list) => dispatch({ type: "roisSetTransient", rois: list })}
          onRoisCommit={(list) => dispatch({ type: "roisSet", rois: list })}
          onSelect={(id) => dispatch({ type: "roiSelected", id })}
          pickedRoiIds={pickedIds}
          onPickToggle={(id) => dispatch({ type: "roiPickToggled", id })}
          onGridOriginSet={(x, y) => dispatch({ type: "gridOriginSet", x, y })}
          onGridEndSet={(x, y) => dispatch({ type: "gridEndSet", x, y })}
          onGuideLinesChange={(guideLines) => dispatch({ type: "guideLinesChanged", guideLines })}
          onCropRectChange={(rect) => dispatch({ type: "cropRectChanged", rect })}
          onLatticeShow={(lattice, list) => dispatch({ type: "latticeShown", lattice, rois: list })}
          onLatticePlace={(lattice, list) =>
            dispatch({ type: "latticePlaced", lattice, rois: list })
          }
        />
        {rois.length > 0 && <p className="workspace-roi-count">{`${rois.length} ${t.roiCount}`}</p>}
      </div>
      <div className="workspace-columns__results">
        <ResultsPanel
          rows={rows}
          rois={rois}
          quantMode={state.quantification.quantMode}
          onSelectRow={selectRow}
          experiment={experiment}
          measuring={workspace.measuring}
          makingSurface={workspace.makingSurface}
          rawScan={state.image.current?.raw !== undefined}
          processedCopy={processedCopy}
          {...(analysisFile && {
            onSaveAnalysis: () => void analysisFile.save(),
            onDownloadFigure: () => void analysisFile.downloadFigure(),
          })}
        />
      </div>
    </div>
  );
}

/**
 * Made outside the component, since the kept function would otherwise share the scope of the
 * first render's closures and with it keep that render's workspace (and its image) alive.
 */
function rowSelector(dispatch: (action: WorkspaceAction) => void): (id: number) => void {
  return (id) => dispatch({ type: "roiSelected", id });
}
