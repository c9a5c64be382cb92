// The rolling-ball surface of the current image, kept in the engine between quantifications:
// made once for an image, radius and polarity, and reused by every quantification with those
// three (an ROI being dragged, a mode switched). Anything else frees it: another image, radius
// or polarity, another engine, or the rolling ball turned off. A raw scan's image carries its
// ceiling, so the same values under another ceiling are another image.
import { grayPixels, type EngineFacade, type SurfaceHandle } from "../engine-facade/facade";
import { isGray16, type AnyGrayImage, type Polarity } from "../engine-facade/types";

export interface SurfaceKey {
  readonly engine: EngineFacade;
  readonly gray: AnyGrayImage;
  readonly radius: number;
  readonly polarity: Polarity;
}

/** The kept surface of some inputs: made, or still being made. */
export type KeptSurface =
  { readonly made: SurfaceHandle } | { readonly making: Promise<SurfaceHandle> };

export interface SurfaceCache {
  /** The surface kept for exactly these inputs, or null. */
  lookup(key: SurfaceKey): KeptSurface | null;
  /** Notes that these inputs were measured without a kept surface. */
  noteMeasuredAlone(key: SurfaceKey): void;
  /** These were the inputs last measured without a kept surface. */
  measuredAlone(key: SurfaceKey): boolean;
  /** Makes the surface for these inputs and keeps it, freeing the one kept before. */
  make(key: SurfaceKey): Promise<SurfaceHandle>;
  /** Frees the kept surface unless it was made for exactly these inputs. */
  keepOnly(key: SurfaceKey | null): void;
}

export function createSurfaceCache(): SurfaceCache {
  interface Kept {
    key: SurfaceKey;
    surface: Promise<SurfaceHandle>;
    /** Set once the surface is made. */
    handle: SurfaceHandle | null;
  }
  let kept: Kept | null = null;
  let alone: SurfaceKey | null = null;

  const sameKey = (a: SurfaceKey, b: SurfaceKey) =>
    a.engine === b.engine &&
    a.gray === b.gray &&
    ceilingOf(a.gray) === ceilingOf(b.gray) &&
    a.radius === b.radius &&
    a.polarity === b.polarity;

  function drop() {
    if (!kept) return;
    const { key, surface, handle } = kept;
    kept = null;
    // Freed at once when made, so that the engine has the room back before it makes the next
    // one; a surface still being made is freed once it is there; one that failed holds nothing.
    if (handle) key.engine.freeSurface(handle);
    else
      surface.then(
        (made) => key.engine.freeSurface(made),
        () => {},
      );
  }

  return {
    noteMeasuredAlone(key) {
      alone = key;
    },

    measuredAlone(key) {
      return alone !== null && sameKey(alone, key);
    },

    lookup(key) {
      if (!kept || !sameKey(kept.key, key)) return null;
      return kept.handle ? { made: kept.handle } : { making: kept.surface };
    },

    make(key) {
      drop();
      alone = null;
      const { engine, gray, radius, polarity } = key;
      const surface = engine.rollingBallSurface(
        grayPixels(gray),
        gray.width,
        gray.height,
        radius,
        polarity,
      );
      const entry: Kept = { key, surface, handle: null };
      kept = entry;
      surface.then(
        (handle) => {
          entry.handle = handle;
        },
        () => {
          // Not kept: the next quantification makes a new one.
          if (kept === entry) kept = null;
        },
      );
      return surface;
    },

    keepOnly(key) {
      if (kept && (key === null || !sameKey(kept.key, key))) drop();
      // Another image, radius or polarity, or the rolling ball off: what was measured alone
      // before it is no reason to make a surface any more.
      if (alone && (key === null || !sameKey(alone, key))) alone = null;
    },
  };
}

const ceilingOf = (gray: AnyGrayImage) => (isGray16(gray) ? gray.ceiling : null);
