// The workspace as an analysis snapshot for the file writer, and the steps that bring a snapshot
// back into the workspace. Both are plain data conversions; the image itself is encoded and decoded
// elsewhere.
import {
  analysisRoi,
  type AnalysisSettings,
  type AnalysisSnapshot,
  type CropRecord,
} from "../../analysis";
import type { RoiResult } from "../../engine-facade/types";
import type { ExperimentChoices } from "../../experiment/experimentAnalysis";
import type { WorkspaceAction } from "../state/actions";
import type { WorkspaceState } from "../state/workspaceState";
import { curveModelInFile, curveModelOfFile } from "./curveModelNames";
import type { SourceFacts } from "./sourceRecord";

export interface WorkspaceRecord {
  readonly state: WorkspaceState;
  /** The rows on screen, measured for the state's current inputs. */
  readonly rows: readonly RoiResult[];
  /** The group summary as the results area computed it. */
  readonly groupSummary: readonly object[];
  readonly facts: SourceFacts;
  /** The crop applied to the rotated image, when there was one. */
  readonly crop: CropRecord | null;
  readonly rotationAngle: number;
  readonly png: Uint8Array;
  readonly quorvelVersion: string;
  readonly engineVersion: number;
  readonly createdAt: string;
}

export function analysisOfWorkspace(record: WorkspaceRecord): AnalysisSnapshot {
  const { state, facts, png } = record;
  const image = state.image.current;
  if (!image) throw new Error("no image in the workspace");
  return {
    quorvelVersion: record.quorvelVersion,
    engineVersion: record.engineVersion,
    createdAt: record.createdAt,
    source: facts.source,
    preparation: {
      originalWidth: facts.originalWidth,
      originalHeight: facts.originalHeight,
      downscaled: facts.downscaled,
      rotationAngle: record.rotationAngle,
      crop: record.crop,
    },
    image: {
      width: image.width,
      height: image.height,
      ...(image.raw && { ceiling: image.raw.gray.ceiling }),
      png,
    },
    rois: state.rois.list.current.map(analysisRoi),
    groups: [...state.rois.groupOrder],
    settings: settingsOf(state),
    results: { rows: record.rows, groups: record.groupSummary },
  };
}

function settingsOf(state: WorkspaceState): AnalysisSettings {
  const { quantification, detection, experiment } = state;
  return {
    polarity: state.image.polarity,
    quantMode: quantification.quantMode,
    backgroundMethod: quantification.backgroundMethod,
    rollingBallRadius: quantification.rollingBallRadius,
    rollingBallAuto: quantification.rollingBallAuto,
    saturationWarnPercent: state.config.qc.saturationWarnPercent,
    detection: {
      sensitivity: detection.sensitivity,
      enhanceFaint: detection.enhanceFaint,
      thresholdMethod: detection.thresholdMethod,
      margin: detection.margin,
      defaultRadius: state.rois.defaultRadius,
      includeEmptyPositions: state.foundArray.includeEmpty,
    },
    groupReference: experiment.reference,
    groupQuantity: experiment.quantity,
    curveModel: curveModelInFile(experiment.model),
    amountUnit: experiment.unit,
  };
}

/** The experiment choices an analysis carries. */
export function choicesOfAnalysis(settings: AnalysisSettings): ExperimentChoices {
  return {
    quantity: settings.groupQuantity,
    reference: settings.groupReference,
    model: curveModelOfFile(settings.curveModel),
    unit: settings.amountUnit,
  };
}

/**
 * The actions that follow the image install of an opened analysis (which sets the polarity): its
 * settings, then its ROIs
 * and groups (nothing selected, nothing to undo). Dispatched together, so the workspace shows
 * only the end result.
 */
export function restoringActions(
  analysis: AnalysisSnapshot,
  state: WorkspaceState,
): WorkspaceAction[] {
  const { settings } = analysis;
  const { detection } = settings;
  const config = state.config;
  const actions: WorkspaceAction[] = [];
  if (config.qc.saturationWarnPercent !== settings.saturationWarnPercent) {
    actions.push({
      type: "configLoaded",
      config: {
        ...config,
        qc: { ...config.qc, saturationWarnPercent: settings.saturationWarnPercent },
      },
    });
  }
  actions.push(
    { type: "quantModeChanged", value: settings.quantMode },
    { type: "backgroundMethodChanged", value: settings.backgroundMethod },
    { type: "sensitivityChanged", value: detection.sensitivity },
    { type: "thresholdMethodChanged", value: detection.thresholdMethod },
    { type: "enhanceFaintChanged", value: detection.enhanceFaint },
    { type: "marginChanged", value: detection.margin },
    { type: "defaultRadiusChanged", value: detection.defaultRadius },
    { type: "includeEmptyPositionsChanged", value: detection.includeEmptyPositions },
    {
      type: "analysisRestored",
      rois: analysis.rois.map((roi) => ({ ...roi })),
      groupOrder: [...analysis.groups],
      choices: choicesOfAnalysis(settings),
    },
    // The automatic radius follows the restored ROIs; a typed one is set as typed.
    settings.rollingBallAuto
      ? { type: "rollingBallAutoOn" }
      : { type: "rollingBallRadiusTyped", value: settings.rollingBallRadius },
  );
  return actions;
}
