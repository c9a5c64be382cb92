// The strip of recently opened images beside the Replace Image button. A click on a tile other
// than the current one reopens it; "×" removes the entry and leaves the image on screen.
import { useId } from "react";
import { useTexts, workspaceTexts } from "../../texts";
import type { HistoryEntry } from "../model/imageHistory";
import { historyTileTitle } from "./historyEntries";
import "./history.css";

export interface HistoryStripProps {
  entries: readonly HistoryEntry[];
  currentId: string | null;
  onReopen(entry: HistoryEntry): void;
  onRemove(id: string): void;
  /** Said of the current image after its name and size (a raw scan's depth and value range). */
  currentDetail?: string;
}

export function HistoryStrip({
  entries,
  currentId,
  onReopen,
  onRemove,
  currentDetail,
}: HistoryStripProps) {
  const t = useTexts(workspaceTexts);
  const labelId = useId();
  if (entries.length === 0) return null;
  return (
    <div className="history-strip">
      <span id={labelId} className="history-strip__label">
        {t.history}
      </span>
      <ul className="history-strip__tiles" aria-labelledby={labelId}>
        {entries.map((entry) => {
          const current = entry.id === currentId;
          const title =
            current && currentDetail
              ? `${historyTileTitle(entry)} · ${currentDetail}`
              : historyTileTitle(entry);
          return (
            <li key={entry.id} className="history-tile" data-current={current || undefined}>
              <button
                type="button"
                className="history-tile__open"
                title={title}
                aria-label={title}
                aria-current={current || undefined}
                onClick={() => {
                  if (!current) onReopen(entry);
                }}
              >
                {entry.thumbUrl && <img src={entry.thumbUrl} alt="" draggable={false} />}
              </button>
              <button
                type="button"
                className="history-tile__remove"
                title={t.removeHistory}
                aria-label={`${t.removeHistory} ${entry.name}`}
                onClick={() => onRemove(entry.id)}
              >
                ×
              </button>
            </li>
          );
        })}
      </ul>
    </div>
  );
}
