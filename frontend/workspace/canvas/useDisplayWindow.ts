// The display window of the image shown: the automatic one of each newly installed raw scan until
// the user moves it, and the bitmap drawn through it in the file worker (the installed image's
// own bitmap until the first redraw arrives). Images that are not raw scans have none.
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type RefObject } from "react";
import { autoWindow, histogram16, validWindow } from "../intake/displayWindow";
import { windowedScan } from "../intake/scanImage";
import type { PreparedImage } from "../model/image";
import type { DisplayWindow, RawScan } from "../model/rawScan";
import { latestOnly, type LatestOnly } from "./latestOnly";

export interface DisplayWindowModel {
  /** The window shown, or null for an image that is not a raw scan. */
  window: DisplayWindow | null;
  /** The window taken from the data. */
  auto: DisplayWindow | null;
  /** What the canvas draws. */
  source: CanvasImageSource | undefined;
  setWindow(window: DisplayWindow): void;
}

interface Drawn {
  image: PreparedImage;
  window: DisplayWindow;
  source: ImageBitmap;
}

export function useDisplayWindow(image: PreparedImage | null): DisplayWindowModel {
  const raw = image?.raw ?? null;
  const [chosen, setChosen] = useState<{ image: PreparedImage; window: DisplayWindow } | null>(
    null,
  );
  const [drawn, setDrawn] = useState<Drawn | null>(null);
  // A replaced image's window and drawing are let go at once: they hold its values.
  const [current, setCurrent] = useState(image);
  if (current !== image) {
    setCurrent(image);
    setChosen(null);
    setDrawn(null);
  }
  const renderer = useRef<WindowRenderer | null>(null);
  // The image shown, so that a redraw finishing after it was replaced is closed, not kept.
  const shown = useRef(image);
  useLayoutEffect(() => {
    shown.current = image;
  }, [image]);
  useEffect(() => startedRenderer(renderer, shown, setDrawn), []);
  useEffect(() => closing(drawn), [drawn]);

  const auto = useMemo(() => (raw ? automaticWindow(raw) : null), [raw]);
  const window = raw && chosen?.image === image ? chosen.window : auto;
  return {
    window,
    auto,
    source: raw && drawn?.image === image ? drawn.source : image?.source,
    setWindow(next) {
      if (!image?.raw) return;
      const valid = validWindow(next);
      setChosen({ image, window: valid });
      renderer.current?.push({ image, window: valid });
    },
  };
}

type WindowRenderer = LatestOnly<{ image: PreparedImage; window: DisplayWindow }>;

// The renderer and the clean-ups are made outside the hook on purpose: a function made inside it
// shares its scope with the render's other closures, which hold that render's image, so a kept
// clean-up would keep the first image alive after it was replaced.

/**
 * Starts the renderer of the redraws and answers the clean-up that stops it. Made by an effect,
 * so that a remount (as React's strict mode rehearses) gets a live one.
 */
function startedRenderer(
  renderer: RefObject<WindowRenderer | null>,
  shown: RefObject<PreparedImage | null>,
  setDrawn: (drawn: Drawn) => void,
): () => void {
  const made = latestOnly(
    ({ image, window }: { image: PreparedImage; window: DisplayWindow }) =>
      windowedScan(image.raw!.gray, window),
    ({ image, window }, source: ImageBitmap) => {
      if (image === shown.current) setDrawn({ image, window, source });
      else source.close();
    },
    (source) => source.close(),
  );
  renderer.current = made;
  return () => made.cancel();
}

/** A bitmap no longer shown gives its memory back at once. */
function closing(drawn: Drawn | null): () => void {
  return () => drawn?.source.close();
}

function automaticWindow(raw: RawScan): DisplayWindow {
  return raw.window ?? autoWindow(histogram16(raw.gray.data));
}
