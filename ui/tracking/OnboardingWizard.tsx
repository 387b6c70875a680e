import { useState, type ReactNode } from 'react';
import { applyPersona, personaAccent, personaBySlug, personas, type Persona } from '../model/personas';
import type { mutateDataSet } from '../model/store';
import { showToast } from '../model/toast';
import type { DataSet } from '../model/types';
import {
  firstHours,
  firstRate,
  hoursRefusedFirstToast,
  logFirstEntry,
  saveFirstClient,
  skippedToast,
  welcomeToast,
  type FirstClientIds,
} from './onboardingSetup';

export interface OnboardingWizardProps {
  db: DataSet;
  mutate: typeof mutateDataSet;
  persona: Persona;
  onFinish: () => void;
}

const stepLabels = ['Your world', 'Your business', 'First client', 'First hours'];
const currencies = ['₹', '$', '€', '£', '¥', 'kr', 'zł', 'A$', 'C$', 'R$'];

/** The four first-run steps. Each step writes straight into the data set. */
export function OnboardingWizard({ db, mutate, persona, onFinish }: OnboardingWizardProps) {
  const [step, setStep] = useState(0);
  const [slug, setSlug] = useState(persona.slug);
  const [business, setBusiness] = useState({ name: '', currency: db.settings.currency || '₹' });
  const [firstClient, setFirstClient] = useState({ clientName: '', projectName: '', rate: '' });
  const [made, setMade] = useState<FirstClientIds | null>(null);
  const [hours, setHours] = useState({ hours: '', note: '' });
  const chosen = personaBySlug(slug);

  const finishOnboarding = (message: string) => {
    mutate((draft) => {
      draft.settings.onboarded = true;
    });
    showToast(message);
    onFinish();
  };

  const logFirstHours = () => {
    const h = firstHours(hours.hours);
    if (h === null) {
      showToast(hoursRefusedFirstToast);
      return;
    }
    mutate((draft) => logFirstEntry(draft, h, hours.note, Date.now()));
    showToast(welcomeToast);
    onFinish();
  };

  const saveClient = () => {
    const rate = firstRate(firstClient.rate);
    if ('error' in rate) {
      showToast(rate.error);
      // Back to what the step stored on an earlier pass, or empty.
      const stored = made ? db.projects.find((p) => p.id === made.projectId)?.rate : undefined;
      setFirstClient({ ...firstClient, rate: stored === undefined ? '' : String(stored) });
      return;
    }
    let ids: FirstClientIds | null = null;
    mutate((draft) => {
      ids = saveFirstClient(draft, firstClient, rate.value, chosen, made, Date.now());
    });
    setMade(ids);
    setStep(3);
  };

  const onEnter = (action: () => void) => (event: { key: string }) => {
    if (event.key === 'Enter') action();
  };

  const bodies: ReactNode[] = [
    <>
      <h2>What do you do?</h2>
      <p className="sub">brevlin bends its words around your world. Same app either way — nothing extra per industry.</p>
      <div className="ob-personas">
        {personas.map((p) => (
          <PersonaCard key={p.slug} persona={p} chosen={p.slug === slug} onChoose={() => setSlug(p.slug)} />
        ))}
      </div>
      <StepButtons
        left={['Skip setup', () => finishOnboarding(skippedToast)]}
        right={[
          'Next →',
          () => {
            mutate((draft) => applyPersona(draft, chosen));
            setStep(1);
          },
        ]}
      />
    </>,
    <>
      <h2>
        Welcome to brevlin<span style={{ color: 'var(--signal-text)' }}>.</span>
      </h2>
      <label className="field">
        Business / your name
        <input
          placeholder="Your Name Consulting"
          value={business.name}
          onChange={(event) => setBusiness({ ...business, name: event.target.value })}
        />
      </label>
      <label className="field">
        Invoice currency
        <select value={business.currency} onChange={(event) => setBusiness({ ...business, currency: event.target.value })}>
          {currencies.map((c) => (
            <option key={c} value={c}>
              {c}
            </option>
          ))}
        </select>
      </label>
      <StepButtons
        left={['← Back', () => setStep(0)]}
        right={[
          'Next →',
          () => {
            mutate((draft) => {
              // A name of blanks would replace the real one with nothing to print on invoices.
              const name = business.name.trim();
              if (name !== '') draft.settings.businessName = name;
              draft.settings.currency = business.currency;
            });
            setStep(2);
          },
        ]}
      />
    </>,
    <>
      <h2>Who are you billing?</h2>
      <label className="field">
        Client name
        <input
          placeholder="Acme Ltd"
          value={firstClient.clientName}
          onChange={(event) => setFirstClient({ ...firstClient, clientName: event.target.value })}
        />
      </label>
      <div style={{ display: 'flex', gap: 8 }}>
        <label className="field" style={{ flex: 2 }}>
          First {chosen.projectNoun.toLowerCase()}
          <input
            placeholder={chosen.firstProjectHint}
            value={firstClient.projectName}
            onChange={(event) => setFirstClient({ ...firstClient, projectName: event.target.value })}
          />
        </label>
        <label className="field" style={{ flex: 1 }}>
          Rate/hr
          <input
            inputMode="decimal"
            placeholder="1500"
            value={firstClient.rate}
            onChange={(event) => setFirstClient({ ...firstClient, rate: event.target.value })}
          />
        </label>
      </div>
      {chosen.tasks.length > 0 && (
        <p className="sub mono">
          We’ll add starter {chosen.taskNoun.toLowerCase()}s to it: {chosen.tasks.join(' · ')}. Edit or delete them anytime.
        </p>
      )}
      <StepButtons
        left={['← Back', () => setStep(1)]}
        right={['Next →', saveClient]}
        rightDisabled={firstClient.clientName.trim() === '' || firstClient.projectName.trim() === ''}
      />
    </>,
    <>
      <h2>Log your first hours</h2>
      <p className="sub">This is the whole product. Everything else builds on this.</p>
      <label className="field">
        Hours
        <input
          type="number"
          step={0.25}
          placeholder="2.5"
          value={hours.hours}
          onChange={(event) => setHours({ ...hours, hours: event.target.value })}
          onKeyDown={onEnter(logFirstHours)}
        />
      </label>
      <label className="field">
        What did you do?
        <input
          placeholder="Kickoff call notes"
          value={hours.note}
          onChange={(event) => setHours({ ...hours, note: event.target.value })}
          onKeyDown={onEnter(logFirstHours)}
        />
      </label>
      <StepButtons left={['← Back', () => setStep(2)]} right={['Log it →', logFirstHours]} />
    </>,
  ];

  return (
    <div className="ob-wrap">
      <div className="ob-card card">
        <div className="ob-steps mono">
          {stepLabels.map((label, index) => (
            <span key={label} className={index === step ? 'on' : undefined}>
              {index + 1}. {label}
            </span>
          ))}
        </div>
        {bodies[step]}
      </div>
    </div>
  );
}

function PersonaCard({ persona, chosen, onChoose }: { persona: Persona; chosen: boolean; onChoose: () => void }) {
  const accent = personaAccent(persona);
  // The chosen tile is the accent's tint of the card it stands on, in either scheme: the
  // default accent's soft colour is an opaque light one, which put the dark scheme's light
  // text on a light tile.
  const style = chosen
    ? {
        border: `1.5px solid ${accent.signal}`,
        boxShadow: `3px 3px 0 ${accent.signal}`,
        background: `color-mix(in srgb, ${accent.signal} 14%, var(--card))`,
      }
    : { border: '1px solid var(--rule)', background: 'var(--card)' };
  return (
    <button
      type="button"
      aria-pressed={chosen}
      onClick={onChoose}
      style={{ ...style, borderLeft: `4px solid ${accent.signal}`, textAlign: 'left', padding: 10, borderRadius: 6 }}
    >
      <b style={{ fontSize: 14 }}>{persona.label}</b>
      <div className="sub" style={{ fontSize: 12.5 }}>
        {persona.blurb}
      </div>
    </button>
  );
}

function StepButtons({
  left,
  right,
  rightDisabled = false,
}: {
  left: [string, () => void];
  right: [string, () => void];
  rightDisabled?: boolean;
}) {
  return (
    <div style={{ display: 'flex', justifyContent: 'space-between', marginTop: 18 }}>
      <button type="button" className="linkbtn" onClick={left[1]}>
        {left[0]}
      </button>
      <button type="button" className="btn primary" disabled={rightDisabled} onClick={right[1]}>
        {right[0]}
      </button>
    </div>
  );
}
