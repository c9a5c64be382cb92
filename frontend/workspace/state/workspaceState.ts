/**
 * The workspace state: every piece of state of the analysis in progress, composed of slices
 * (one module each beside this one) into one reducer. Pure TypeScript without DOM; the
 * asynchronous steps (file reading, decoding, re-encoding, engine and configuration load) run
 * elsewhere and dispatch their results here. The engine itself is not state: ../engine owns it.
 *
 * Use: `const [state, dispatch] = useReducer(workspaceReducer, undefined, createWorkspaceState)`.
 * The current ROI list is `state.rois.list.current`; `canUndo(state.rois.list)` and
 * `canRedo(state.rois.list)` come from ../roiHistory. Quantification settings for the engine:
 * `quantSettings(state)`. The actions are listed in ./actions.
 *
 * A new slice: a module exporting a `Slice` (its initial value and reducer), one field in
 * `WorkspaceState` and one entry in `SLICES`.
 */
import type { QuantSettings } from "../../engine-facade/types";
import type { ExperimentChoices } from "../../experiment/experimentAnalysis";
import { BUILT_IN_ANALYSIS_CONFIG, type AnalysisConfig } from "../analysisConfig";
import type { WorkspaceMode } from "../model/mode";
import type { RoiTemplate } from "../model/template";
import type { WorkspaceAction } from "./actions";
import { configSlice } from "./configSlice";
import { detectionSlice, type DetectionState } from "./detectionSlice";
import { experimentSlice } from "./experimentSlice";
import { followRoiList, foundArraySlice, type FoundArrayState } from "./foundArraySlice";
import { gridSlice, type GridState } from "./gridSlice";
import { followGroupOrder } from "./groupOrderByList";
import { historySlice, type HistoryState } from "./historySlice";
import { imageSlice, type ImageState } from "./imageSlice";
import { modeSlice } from "./modeSlice";
import { preparationSlice, type PreparationState } from "./preparationSlice";
import {
  followRollingBallRule,
  quantificationSlice,
  type QuantificationState,
} from "./quantificationSlice";
import { roisSlice, type RoisState } from "./roisSlice";
import type { Slice } from "./slice";
import { templatesSlice } from "./templatesSlice";
import { viewSlice, type ViewState } from "./viewSlice";

export interface WorkspaceState {
  readonly config: AnalysisConfig;
  readonly image: ImageState;
  readonly rois: RoisState;
  readonly mode: WorkspaceMode;
  readonly grid: GridState;
  readonly detection: DetectionState;
  readonly quantification: QuantificationState;
  readonly view: ViewState;
  readonly templates: readonly RoiTemplate[];
  readonly history: HistoryState;
  readonly foundArray: FoundArrayState;
  readonly experiment: ExperimentChoices;
  readonly preparation: PreparationState;
}

const SLICES: { readonly [Key in keyof WorkspaceState]: Slice<WorkspaceState[Key]> } = {
  config: configSlice,
  image: imageSlice,
  rois: roisSlice,
  mode: modeSlice,
  grid: gridSlice,
  detection: detectionSlice,
  quantification: quantificationSlice,
  view: viewSlice,
  templates: templatesSlice,
  history: historySlice,
  foundArray: foundArraySlice,
  experiment: experimentSlice,
  preparation: preparationSlice,
};

const SLICE_KEYS = Object.keys(SLICES) as (keyof WorkspaceState)[];

export function createWorkspaceState(
  config: AnalysisConfig = BUILT_IN_ANALYSIS_CONFIG,
): WorkspaceState {
  return followRules(
    eachSlice(<Key extends keyof WorkspaceState>(key: Key) => SLICES[key].initial(config)),
  );
}

export function workspaceReducer(state: WorkspaceState, action: WorkspaceAction): WorkspaceState {
  const next = eachSlice(<Key extends keyof WorkspaceState>(key: Key) =>
    SLICES[key].reduce(state[key], action),
  );
  return SLICE_KEYS.every((key) => next[key] === state[key]) ? state : followRules(next);
}

/** The settings record of every quantification. */
export function quantSettings(state: WorkspaceState): QuantSettings {
  const { quantMode, backgroundMethod, rollingBallRadius } = state.quantification;
  return {
    quantMode,
    backgroundMethod,
    rollingBallRadius,
    saturationWarnPercent: state.config.qc.saturationWarnPercent,
  };
}

/** The rules that tie one slice to others, applied after every change. */
function followRules(state: WorkspaceState): WorkspaceState {
  const rois = followGroupOrder(state.rois);
  const quantification = followRollingBallRule(
    state.quantification,
    state.rois.list.current,
    state.rois.defaultRadius,
  );
  const foundArray = followRoiList(state.foundArray, state.rois.list);
  const unchanged =
    rois === state.rois &&
    quantification === state.quantification &&
    foundArray === state.foundArray;
  if (unchanged) return state;
  return { ...state, rois, quantification, foundArray };
}

/** A state made slice by slice. */
function eachSlice(
  make: <Key extends keyof WorkspaceState>(key: Key) => WorkspaceState[Key],
): WorkspaceState {
  const state: { -readonly [Key in keyof WorkspaceState]?: WorkspaceState[Key] } = {};
  const set = <Key extends keyof WorkspaceState>(key: Key) => {
    state[key] = make(key);
  };
  SLICE_KEYS.forEach(set);
  return state as WorkspaceState;
}
