// The short text shown in place of a value that does not exist, for each reason the statistics give.
import type { UnavailableReason } from "../experiment/types";
import type { ExperimentTextKey } from "../texts";

export const UNAVAILABLE_TEXT_KEY: Readonly<Record<UnavailableReason, ExperimentTextKey>> = {
  "no-values": "reasonNoValues",
  "single-value": "reasonSingleValue",
  "mean-zero": "reasonMeanZero",
  "mean-negative": "reasonMeanNegative",
  "is-reference": "reasonIsReference",
  "reference-no-values": "reasonReferenceNoValues",
  "reference-single-value": "reasonReferenceSingleValue",
  "reference-mean-zero": "reasonReferenceMeanZero",
  "reference-mean-negative": "reasonReferenceMeanNegative",
  "no-variance": "reasonNoVariance",
  "out-of-range": "reasonOutOfRange",
};
