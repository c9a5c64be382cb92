// The batch panel opens from the ROI toolbar, but the batch folder builds on the workspace (its
// layouts, image intake and figures), so the workspace cannot import the panel without a cycle.
// The frame hands the panel in through this slot; the workspace only says what it gives it.
import { createContext, type ComponentType } from "react";
import type { Polarity, Roi } from "../../engine-facade/types";
import type { ExperimentChoices } from "../../experiment/experimentAnalysis";
import type { QuantificationState } from "../state/quantificationSlice";

/** What the workspace holds when the batch starts; every image is measured against it. */
export interface CurrentLayout {
  readonly rois: readonly Roi[];
  readonly groupOrder: readonly string[];
  readonly polarity: Polarity;
  readonly quantification: QuantificationState;
  /** The results area's choices: the groups files compare its quantity with its reference. */
  readonly experiment: ExperimentChoices;
  readonly saturationWarnPercent: number;
  /** The radius the automatic rolling-ball rule uses while a list is empty. */
  readonly defaultRadius: number;
  /** Find Array places every node of the lattice. */
  readonly includeEmpty: boolean;
}

export interface BatchPanelSlotProps {
  current: CurrentLayout;
  onClose(): void;
}

/** The batch panel component, or null where none is mounted (the workspace's own tests). */
export const BatchPanelSlot = createContext<ComponentType<BatchPanelSlotProps> | null>(null);
