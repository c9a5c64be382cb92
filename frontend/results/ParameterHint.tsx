// The small round "!" button after a label whose tooltip explains the control or column.
import { useCallback, useId, useLayoutEffect, useRef, useState, type CSSProperties } from "react";
import { useTexts, workspaceTexts } from "../texts";

export interface ParameterHintProps {
  /** The label the hint explains; the button is named by it and the word "description". */
  label: string;
  /** The explanation shown in the tooltip. */
  text: string;
  /** Where the tooltip opens; "above" inside the results table, "below" elsewhere. */
  placement?: "above" | "below";
}

const GAP_PX = 6;
const VIEWPORT_MARGIN_PX = 8;

export function ParameterHint({ label, text, placement = "below" }: ParameterHintProps) {
  const t = useTexts(workspaceTexts);
  const tooltipId = useId();
  const buttonRef = useRef<HTMLButtonElement>(null);
  const tooltipRef = useRef<HTMLSpanElement>(null);
  const [hovered, setHovered] = useState(false);
  const [focused, setFocused] = useState(false);
  const [position, setPosition] = useState<CSSProperties>({});
  const open = hovered || focused;

  // The tooltip is placed in window coordinates so that a scrolling container around the button
  // (the results table scrolls sideways) cannot clip it.
  const place = useCallback(() => {
    const button = buttonRef.current?.getBoundingClientRect();
    const tooltip = tooltipRef.current?.getBoundingClientRect();
    if (!button || !tooltip) return;
    const centred = button.left + button.width / 2 - tooltip.width / 2;
    const rightmost = window.innerWidth - tooltip.width - VIEWPORT_MARGIN_PX;
    const left = Math.max(VIEWPORT_MARGIN_PX, Math.min(centred, rightmost));
    const top = placement === "above" ? button.top - GAP_PX - tooltip.height : button.bottom + GAP_PX;
    setPosition({ left, top });
  }, [placement]);

  useLayoutEffect(() => {
    if (!open) return;
    place();
    window.addEventListener("scroll", place, true);
    window.addEventListener("resize", place);
    return () => {
      window.removeEventListener("scroll", place, true);
      window.removeEventListener("resize", place);
    };
  }, [open, place, text]);

  return (
    <span className="parameter-hint">
      <button
        ref={buttonRef}
        type="button"
        className="parameter-hint-button"
        aria-label={`${label} ${t.hintLabel}`}
        aria-describedby={tooltipId}
        onMouseEnter={() => setHovered(true)}
        onMouseLeave={() => setHovered(false)}
        onFocus={() => setFocused(true)}
        onBlur={() => setFocused(false)}
      >
        !
      </button>
      {/* Kept in the document while closed, so the button stays described by it. */}
      <span
        ref={tooltipRef}
        id={tooltipId}
        role="tooltip"
        className="parameter-hint-tooltip"
        data-placement={placement}
        hidden={!open}
        style={position}
      >
        {text}
      </span>
    </span>
  );
}
