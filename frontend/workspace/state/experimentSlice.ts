// The choices made in the experiment sections of the results area (measured quantity, reference
// group, curve model, amount unit). They are workspace state so that an analysis file can carry
// them; a new image keeps them, as the results area always did.
import { INITIAL_CHOICES, type ExperimentChoices } from "../../experiment/experimentAnalysis";
import type { Slice } from "./slice";

export const experimentSlice: Slice<ExperimentChoices> = {
  initial: () => INITIAL_CHOICES,

  reduce(state, action) {
    switch (action.type) {
      case "experimentChoicesChanged":
        return { ...state, ...action.change };
      case "analysisRestored":
        return action.choices;
      default:
        return state;
    }
  },
};
