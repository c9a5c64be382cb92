// The upload control of the empty workspace: one large drop zone that behaves as a button.
// Files are tested for size first, then type; a refusal stays on the error line until the next
// file is tested.
import { useId, useRef, useState, type DragEvent, type KeyboardEvent } from "react";
import { rawScanTexts, useTexts, workspaceTexts } from "../../texts";
import { UploadIllustration } from "./UploadIllustration";
import { FILE_CHOOSER_ACCEPT, uploadRefusal, type UploadRefusal } from "./uploadChecks";
import "./intake.css";

export interface UploadControlProps {
  onFile(file: File): void;
}

export function UploadControl({ onFile }: UploadControlProps) {
  const t = useTexts(workspaceTexts);
  const raw = useTexts(rawScanTexts);
  const inputRef = useRef<HTMLInputElement>(null);
  const hintId = useId();
  const errorId = useId();
  const [refusal, setRefusal] = useState<UploadRefusal | null>(null);
  const [dragOver, setDragOver] = useState(false);

  const take = (file: File | undefined) => {
    if (!file) return;
    const found = uploadRefusal(file);
    setRefusal(found);
    if (!found) onFile(file);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      inputRef.current?.click();
    }
  };

  const onDragOver = (event: DragEvent) => {
    event.preventDefault();
    setDragOver(true);
  };

  const onDragLeave = (event: DragEvent) => {
    // Moving onto a child of the zone is not leaving it.
    if (event.relatedTarget instanceof Node && event.currentTarget.contains(event.relatedTarget))
      return;
    setDragOver(false);
  };

  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    setDragOver(false);
    take(event.dataTransfer.files[0]);
  };

  return (
    <div
      className="upload-control"
      data-drag-over={dragOver || undefined}
      role="button"
      tabIndex={0}
      aria-label={t.upload}
      aria-describedby={refusal ? `${hintId} ${errorId}` : hintId}
      onClick={() => inputRef.current?.click()}
      onKeyDown={onKeyDown}
      onDragEnter={onDragOver}
      onDragOver={onDragOver}
      onDragLeave={onDragLeave}
      onDrop={onDrop}
    >
      <UploadIllustration />
      <p className="upload-control__title">{t.upload}</p>
      <p className="upload-control__badges" aria-hidden="true">
        <span className="upload-control__badge">PNG</span>
        <span className="upload-control__badge">JPG</span>
        <span className="upload-control__badge">TIFF</span>
        <span className="upload-control__badge">QUORVEL</span>
      </p>
      <p id={hintId} className="upload-control__hint">
        {t.uploadHint}
      </p>
      <p id={errorId} className="upload-control__error" role="alert">
        {refusal === "tiffTooLarge" ? raw.tiffTooLarge : refusal ? t[refusal] : ""}
      </p>
      <input
        ref={inputRef}
        type="file"
        accept={FILE_CHOOSER_ACCEPT}
        hidden
        data-testid="upload-input"
        onClick={(event) => event.stopPropagation()}
        onChange={(event) => {
          const file = event.currentTarget.files?.[0];
          event.currentTarget.value = "";
          take(file);
        }}
      />
    </div>
  );
}
