import { describe, expect, it } from "vitest";
import { solveSymmetric } from "./symmetricSolve";

describe("solveSymmetric", () => {
  it("solves a positive definite system exactly where the arithmetic is exact", () => {
    // A = L Lᵀ with L = [[2, 0, 0], [1, 3, 0], [−1, 2, 1]]; x = [1, −2, 3] gives b = A x, by hand.
    const matrix = [
      [4, 2, -2],
      [2, 10, 5],
      [-2, 5, 6],
    ];
    expect(solveSymmetric(matrix, [-6, -3, 6])).toEqual([1, -2, 3]);
  });

  it.each([
    [
      "a singular matrix",
      [
        [1, 2],
        [2, 4],
      ],
    ],
    [
      "an indefinite matrix",
      [
        [1, 2],
        [2, 1],
      ],
    ],
    [
      "a matrix singular up to rounding",
      [
        [1, 1],
        [1, 1 + 2 ** -52],
      ],
    ],
  ])("refuses %s", (_, matrix) => {
    expect(solveSymmetric(matrix, [1, 1])).toBeNull();
  });
});
