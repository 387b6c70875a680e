import { applyPersona, personaBySlug, personas, type Persona } from '../model/personas';
import type { mutateDataSet } from '../model/store';

export function PersonaCard({ persona, mutate }: { persona: Persona; mutate: typeof mutateDataSet }) {
  return (
    <div className="card pad settings-wide">
      <div className="sectlabel">Your world</div>
      <div className="field">
        <label htmlFor="settings-persona">brevlin speaks your language. Same app either way — no extra features per industry.</label>
        <select
          id="settings-persona"
          value={persona.slug}
          onChange={(e) => {
            const chosen = personaBySlug(e.target.value);
            mutate((db) => applyPersona(db, chosen));
          }}
        >
          {personas.map((p) => (
            <option key={p.slug} value={p.slug}>
              {p.label}
            </option>
          ))}
        </select>
      </div>
      <p className="sub">
        Switching renames the nouns (e.g. Projects ↔ Matters) and may preset rounding or the daily goal. Your data never changes.
      </p>
    </div>
  );
}
