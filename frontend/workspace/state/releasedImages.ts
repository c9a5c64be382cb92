// Who owns the decoded images' bitmaps. The image state owns every image installed into it, held
// as the current image, the image before the last crop or the source of rotations; a flow owns
// the images it makes until it installs them. An image the state no longer holds in any of the
// three is released: nothing draws or reads it again, so its bitmap (64 MiB for a 4096² image) is
// closed at once instead of whenever the collector runs. The reducer only lists the released
// ones, since a reducer changes nothing outside the state; the workspace closes them once the
// change is committed, and a bitmap the state holds again leaves the list first. The list holds
// them weakly: React keeps the render before the last one, and its state must not keep a
// released bitmap reachable.
import type { PreparedImage } from "../model/image";

/** The parts of the image state that hold images. */
interface Holders {
  readonly current: PreparedImage | null;
  readonly preCropImage: PreparedImage | null;
  readonly rotationSource: PreparedImage | null;
}

/** An image state: its holders and its released list. */
interface ReleasingState extends Holders {
  readonly released: readonly WeakRef<CanvasImageSource>[];
}

/** The bitmaps (and other drawables) the state holds; images may share one. */
export function heldSources(state: Holders): Set<CanvasImageSource> {
  const held = new Set<CanvasImageSource>();
  for (const image of [state.current, state.preCropImage, state.rotationSource])
    if (image) held.add(image.source);
  return held;
}

/**
 * `after` with what `before` held and it holds no more added to its released list. Every
 * transition passes here, so an image installed and replaced before anything was drawn (two
 * installs in one batch: the last one wins) is released too.
 */
export function followReleases<State extends ReleasingState>(before: State, after: State): State {
  const stillHeld = heldSources(after);
  const left = [...heldSources(before)].filter((source) => !stillHeld.has(source));
  const kept = after.released.filter((released) => {
    const source = released.deref();
    return source !== undefined && !stillHeld.has(source);
  });
  if (left.length === 0 && kept.length === after.released.length) return after;
  const listed = new Set(kept.map((released) => released.deref()));
  const newly = left.filter((source) => !listed.has(source)).map((source) => new WeakRef(source));
  return { ...after, released: [...kept, ...newly] };
}

/** Closes the released bitmaps not collected yet. */
export function closeReleased(released: readonly WeakRef<CanvasImageSource>[]): void {
  for (const source of released) {
    const bitmap = source.deref();
    if (bitmap) closeImageSource(bitmap);
  }
}

/** Gives a bitmap's memory back now; other drawables (canvases, test doubles) are left to the collector. */
export function closeImageSource(source: CanvasImageSource): void {
  if (typeof ImageBitmap !== "undefined" && source instanceof ImageBitmap) source.close();
}
