// The inputs of the experiment modules: ROIs as the experiment sees them, paired with their results.
import type { RoiResult, RoiType } from "../engine-facade/types";

/** What the experiment reads of an ROI; the workspace's ROI carries these fields or maps onto them. */
export interface ExperimentRoi {
  id: number;
  label?: string;
  /** Name of the one group the ROI belongs to; absent when it belongs to none. */
  group?: string;
  type: RoiType;
  /** Amount of a standard, in the free unit the user typed beside it (e.g. "ng"). */
  amount?: number;
}

/** One ROI and the result the engine measured for it. */
export interface ExperimentRow {
  roi: ExperimentRoi;
  result: RoiResult;
}

/**
 * Why a number is not given. Outputs never hold NaN or infinities: a value that cannot be computed
 * is null, and the reason stands beside it for the interface to put into words.
 */
export type UnavailableReason =
  /** The group has no value of the chosen quantity (no member, or none with that measurement). */
  | "no-values"
  /** One value has no spread, so there is no SD, interval or test. */
  | "single-value"
  /** A coefficient of variation relative to a mean of 0 (up to rounding) does not exist. */
  | "mean-zero"
  /** Nor does one relative to a negative mean. */
  | "mean-negative"
  /** The reference group is not compared with itself. */
  | "is-reference"
  | "reference-no-values"
  | "reference-single-value"
  /** A fold change relative to a reference mean of 0 (up to rounding) does not exist. */
  | "reference-mean-zero"
  /** A ratio to a negative reference mean would turn an increase into a decrease. */
  | "reference-mean-negative"
  /** Both groups hold equal values each: the standard error is 0, so t and p are undefined. */
  | "no-variance"
  /** The value lies beyond the largest double (values near 1e308 that spread further). */
  | "out-of-range";
