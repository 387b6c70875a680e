// A number field of the data set's settings: the typed text stays as typed while the field
// has the focus (so "12.5" can be typed key by key), every keystroke stores its converted,
// clamped value, and the stored value is shown again when the focus leaves. Text that is not
// a number, or a negative where the field refuses one, stores nothing and is put back, with a
// toast, when the focus leaves.
import { useState } from 'react';
import { readAmountField } from '../model/textFields';
import { showToast } from '../model/toast';
import { SettingsField } from './SettingsField';
import { shownNumber, type NumberRule } from './settingNumbers';

export interface NumberSettingFieldProps {
  label: string;
  value: unknown;
  absent: number;
  store: NumberRule;
  onStore: (value: number) => void;
}

export function NumberSettingField({ label, value, absent, store, onStore }: NumberSettingFieldProps) {
  const [typed, setTyped] = useState<string | null>(null);
  return (
    <SettingsField
      label={label}
      value={typed ?? shownNumber(value, absent)}
      inputMode="decimal"
      onFocus={() => setTyped(shownNumber(value, absent))}
      onBlur={() => {
        if (typed !== null && store(typed) === null) {
          const refusal = readAmountField(typed, { name: label, optional: false });
          if ('error' in refusal) showToast(refusal.error);
        }
        setTyped(null);
      }}
      onChange={(text) => {
        setTyped(text);
        const value = store(text);
        if (value !== null) onStore(value);
      }}
    />
  );
}
