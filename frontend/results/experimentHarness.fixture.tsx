// The results area with its experiment sections, the workspace's part played by a little state:
// grouping changes and amounts take effect as they would in the workspace.
import { useState } from "react";
import type { QuantMode, Roi, RoiResult, RoiType } from "../engine-facade/types";
import type { Grouping } from "../experiment/groups";
import { ResultsPanel } from "./ResultsPanel";
import { resultRow } from "../experiment/resultRow.fixture";

/** One ROI and what it measured: Signal as given, CTCF 100 times it unless given. */
export interface Member {
  id: number;
  type?: RoiType;
  group?: string;
  label?: string;
  amount?: number;
  signal: number;
  ctcf?: number;
}

export function memberRoi({ id, type = "sample", group, label, amount }: Member): Roi {
  return {
    id,
    cx: 10 * id,
    cy: 10,
    radius: 5,
    type,
    ...(label ? { label } : {}),
    ...(group ? { group } : {}),
    ...(amount !== undefined ? { amount } : {}),
  };
}

export function memberResult({ id, type = "sample", signal, ctcf }: Member): RoiResult {
  return resultRow({ id, type, corrected: signal, ctcf: ctcf ?? 100 * signal });
}

export interface HarnessProps {
  members: Member[];
  order: string[];
  picked?: number[];
  quantMode?: QuantMode;
  onGrouping?(grouping: Grouping<Roi>): void;
  onRois?(rois: readonly Roi[]): void;
}

export function Harness({
  members,
  order,
  picked = [],
  quantMode = "grayscale",
  onGrouping,
  onRois,
}: HarnessProps) {
  const [grouping, setGrouping] = useState<Grouping<Roi>>({ order, rois: members.map(memberRoi) });
  return (
    <ResultsPanel
      rows={members.map(memberResult)}
      rois={grouping.rois}
      quantMode={quantMode}
      onSelectRow={() => {}}
      experiment={{
        rois: grouping.rois,
        groupOrder: grouping.order,
        pickedIds: picked,
        onGroupingChange: (next) => {
          onGrouping?.(next);
          setGrouping(next);
        },
        onRoisChange: (rois) => {
          onRois?.(rois);
          setGrouping((current) => ({ ...current, rois }));
        },
      }}
    />
  );
}
