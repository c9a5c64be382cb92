import { describe, expect, it, vi } from "vitest";
import { fitStandardCurve, type StandardPoint } from "./standardCurve";
import { createStandardCurveFitter } from "./standardCurveFitter";

const points = (values: number[]): StandardPoint[] =>
  values.map((value, i) => ({ id: i + 1, amount: 2 ** i, value }));

describe("the kept standard-curve fit", () => {
  it("fits again only when a standard or the model changes, not for an equal list drawn anew", () => {
    const fit = vi.fn(fitStandardCurve);
    const fitter = createStandardCurveFitter(fit);
    const first = fitter(points([10, 20, 40]), "linear");
    expect(fitter(points([10, 20, 40]), "linear")).toBe(first);
    expect(fit).toHaveBeenCalledTimes(1);
    fitter(points([10, 20, 41]), "linear");
    fitter(points([10, 20, 41]), "linear-through-origin");
    const moved = points([10, 20, 41]).map((point) =>
      point.id === 3 ? { ...point, amount: 5 } : point,
    );
    fitter(moved, "linear-through-origin");
    expect(fit).toHaveBeenCalledTimes(4);
  });
});
