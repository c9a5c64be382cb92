// Solves a small symmetric positive definite system A x = b by Cholesky decomposition, as the
// Gauss–Newton step of a curve fit needs for its handful of parameters.

/**
 * The solution, or null when A is not positive definite to working precision (a pivot that is not
 * clearly above 0): then some combination of the unknowns is not determined by the equations.
 */
export function solveSymmetric(
  matrix: readonly (readonly number[])[],
  rhs: readonly number[],
): number[] | null {
  const size = rhs.length;
  const lower: number[][] = Array.from({ length: size }, () => new Array<number>(size).fill(0));
  for (let row = 0; row < size; row += 1) {
    for (let column = 0; column <= row; column += 1) {
      let sum = matrix[row]![column]!;
      for (let k = 0; k < column; k += 1) sum -= lower[row]![k]! * lower[column]![k]!;
      if (row === column) {
        // A pivot lost to cancellation against its own diagonal entry is rounding, not information.
        if (!(sum > Number.EPSILON * size * Math.abs(matrix[row]![row]!))) return null;
        lower[row]![row] = Math.sqrt(sum);
      } else {
        lower[row]![column] = sum / lower[column]![column]!;
      }
    }
  }
  const forward = new Array<number>(size).fill(0);
  for (let row = 0; row < size; row += 1) {
    let sum = rhs[row]!;
    for (let k = 0; k < row; k += 1) sum -= lower[row]![k]! * forward[k]!;
    forward[row] = sum / lower[row]![row]!;
  }
  const solution = new Array<number>(size).fill(0);
  for (let row = size - 1; row >= 0; row -= 1) {
    let sum = forward[row]!;
    for (let k = row + 1; k < size; k += 1) sum -= lower[k]![row]! * solution[k]!;
    solution[row] = sum / lower[row]![row]!;
  }
  return solution;
}
