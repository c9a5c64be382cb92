import { describe, expect, it } from "vitest";
import type { Roi } from "../engine-facade/types";
import * as roiHistory from "./roiHistory";

const roi = (id: number, cx = 10, cy = 10): Roi => ({ id, cx, cy, radius: 5, type: "sample" });

describe("ROI list with undo and redo", () => {
  it("undoes and redoes committed steps in order", () => {
    let h = roiHistory.create();
    h = roiHistory.set(h, [roi(1)]);
    h = roiHistory.set(h, [roi(1), roi(2)]);
    h = roiHistory.undo(h);
    expect(h.current).toEqual([roi(1)]);
    expect(h.committed).toBe(h.current);
    h = roiHistory.undo(h);
    expect(h.current).toEqual([]);
    expect(roiHistory.canUndo(h)).toBe(false);
    h = roiHistory.redo(h);
    h = roiHistory.redo(h);
    expect(h.current).toEqual([roi(1), roi(2)]);
    expect(roiHistory.canRedo(h)).toBe(false);
  });

  it("after 31 changes allows 30 undos and the 31st does nothing", () => {
    let h = roiHistory.create();
    for (let i = 1; i <= 31; i++) h = roiHistory.set(h, [roi(i)]);
    for (let i = 0; i < 30; i++) {
      expect(roiHistory.canUndo(h)).toBe(true);
      h = roiHistory.undo(h);
    }
    // The list before the first change fell off the stack; the oldest kept one is after change 1.
    expect(h.current).toEqual([roi(1)]);
    expect(roiHistory.canUndo(h)).toBe(false);
    expect(roiHistory.undo(h)).toBe(h);
    expect(h.redoStack).toHaveLength(30);
  });

  it("records a drag as one step: undo returns to where it began, redo to where it ended", () => {
    let h = roiHistory.set(roiHistory.create(), [roi(1, 10, 10)]);
    for (const x of [11, 12, 13]) h = roiHistory.setTransient(h, [roi(1, x, 10)]);
    expect(h.current).toEqual([roi(1, 13, 10)]);
    expect(h.committed).toEqual([roi(1, 10, 10)]);
    expect(h.undoStack).toHaveLength(1);
    h = roiHistory.set(h, h.current);
    h = roiHistory.undo(h);
    expect(h.current).toEqual([roi(1, 10, 10)]);
    h = roiHistory.redo(h);
    expect(h.current).toEqual([roi(1, 13, 10)]);
  });

  it("commits a press released without a move: undo enabled, redo cleared", () => {
    let h = roiHistory.set(roiHistory.create(), [roi(1)]);
    h = roiHistory.set(h, [roi(1), roi(2)]);
    h = roiHistory.undo(h);
    expect(roiHistory.canRedo(h)).toBe(true);
    h = roiHistory.set(h, h.current);
    expect(roiHistory.canUndo(h)).toBe(true);
    expect(roiHistory.canRedo(h)).toBe(false);
    h = roiHistory.undo(h);
    expect(h.current).toEqual([roi(1)]);
  });

  it("reset replaces the list and forgets both stacks", () => {
    let h = roiHistory.set(roiHistory.create(), [roi(1)]);
    h = roiHistory.set(h, [roi(2)]);
    h = roiHistory.undo(h);
    h = roiHistory.reset(h, [roi(7)]);
    expect(h).toEqual({ current: [roi(7)], committed: [roi(7)], undoStack: [], redoStack: [] });
    expect(roiHistory.undo(h)).toBe(h);
    expect(roiHistory.redo(h)).toBe(h);
  });

  it("keeps both stacks together within 30 lists however undo and redo are mixed", () => {
    let h = roiHistory.create();
    for (let i = 1; i <= 40; i++) {
      h = roiHistory.set(h, [roi(i)]);
      if (i % 3 === 0) h = roiHistory.undo(h);
      if (i % 5 === 0) h = roiHistory.redo(h);
      expect(h.undoStack.length + h.redoStack.length).toBeLessThanOrEqual(roiHistory.UNDO_LIMIT);
    }
  });
});
