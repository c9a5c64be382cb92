// How R² is written beside a standard curve and on its plot.
//
// Four decimals, as fit reports usually give it; but four decimals write 0.99997 as 1.0000, which
// hides the one thing a nearly perfect curve's R² has to say. When they round up to 1 for an R²
// below 1, as many more decimals are written as it takes to show a digit other than 9, up to the
// fifteen a double holds; an R² within rounding of 1 is written 1.0000.

const DECIMALS = 4;
const MOST_DECIMALS = 15;

export function formatRSquared(rSquared: number): string {
  const fourDecimals = rSquared.toFixed(DECIMALS);
  if (rSquared >= 1 || !fourDecimals.startsWith("1.")) return fourDecimals;
  for (let decimals = DECIMALS + 1; decimals <= MOST_DECIMALS; decimals += 1) {
    const text = rSquared.toFixed(decimals);
    if (!text.startsWith("1.")) return text;
  }
  return fourDecimals;
}
