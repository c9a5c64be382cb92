import { describe, expect, it } from "vitest";
import type { Roi } from "../../engine-facade/types";
import { INITIAL_CHOICES } from "../../experiment/experimentAnalysis";
import { canRedo, canUndo } from "../roiHistory";
import type { WorkspaceAction } from "./actions";
import { createWorkspaceState, workspaceReducer } from "./workspaceState";

const roi = (id: number, group?: string): Roi => ({
  id,
  cx: 10 * id,
  cy: 10,
  radius: 5,
  type: "sample",
  ...(group ? { group } : {}),
});
const run = (actions: WorkspaceAction[]) =>
  actions.reduce(workspaceReducer, createWorkspaceState());

describe("experiment choices in the workspace state", () => {
  it("start as the results area's defaults and take each change", () => {
    expect(createWorkspaceState().experiment).toEqual(INITIAL_CHOICES);
    const state = run([
      { type: "experimentChoicesChanged", change: { reference: "KO", unit: "ng" } },
      { type: "experimentChoicesChanged", change: { model: "linear-through-origin" } },
    ]);
    expect(state.experiment).toEqual({
      quantity: "signal",
      reference: "KO",
      model: "linear-through-origin",
      unit: "ng",
    });
  });

  it("come back with an opened analysis, with its ROIs and groups, nothing selected or undoable", () => {
    const choices = { quantity: "ctcf", reference: "WT", model: "linear", unit: "µg" } as const;
    const rois = [roi(3, "WT"), roi(7, "KO"), roi(9)];
    const state = run([
      { type: "roisSet", rois: [roi(1)] },
      { type: "roiSelected", id: 1 },
      { type: "analysisRestored", rois, groupOrder: ["WT", "KO", "empty"], choices },
    ]);
    expect(state.experiment).toEqual(choices);
    expect(state.rois.list.current).toEqual(rois);
    expect(state.rois.groupOrder).toEqual(["WT", "KO", "empty"]);
    expect(state.rois.selectedId).toBeNull();
    expect(state.rois.pickedIds).toEqual([]);
    expect(canUndo(state.rois.list)).toBe(false);
    expect(canRedo(state.rois.list)).toBe(false);
  });
});
