// Rotation angles in degrees, clockwise on screen.

/** Into [0, 360). */
export function normaliseAngle(a: number): number {
  return ((a % 360) + 360) % 360;
}

/** Into (−180, 180]. */
export function toSignedAngle(a: number): number {
  const p = normaliseAngle(a);
  return p > 180 ? p - 360 : p;
}

/** Into [−180, 180], for the rotation controls. */
export function clampAngle(a: number): number {
  return Math.min(180, Math.max(-180, a));
}
