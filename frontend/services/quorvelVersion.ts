// The application's version as its package states it; written into analysis files and figures.
import { version } from "../package.json";

export const QUORVEL_VERSION: string = version;
