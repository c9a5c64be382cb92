// The display window of the image shown: the automatic one of each newly installed raw scan until
// the user moves it, and the bitmap drawn through it in the file worker (the installed image's
// own bitmap until the first redraw arrives). Images that are not raw scans have none.
import { useEffect, useMemo, useRef, useState } from "react";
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
  // Made by the effect, so that a remount (as React's strict mode rehearses) gets a live one.
  const renderer = useRef<LatestOnly<{ image: PreparedImage; window: DisplayWindow }> | null>(null);
  useEffect(() => {
    const made = latestOnly(
      ({ image, window }: { image: PreparedImage; window: DisplayWindow }) =>
        windowedScan(image.raw!.gray, window),
      ({ image, window }, source: ImageBitmap) => setDrawn({ image, window, source }),
    );
    renderer.current = made;
    return () => made.cancel();
  }, []);
  // A bitmap no longer shown gives its memory back at once.
  useEffect(() => () => drawn?.source.close(), [drawn]);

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

function automaticWindow(raw: RawScan): DisplayWindow {
  return raw.window ?? autoWindow(histogram16(raw.gray.data));
}
