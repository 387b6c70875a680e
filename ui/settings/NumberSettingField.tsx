// A number field of the data set's settings: the typed text stays as typed while the field
// has the focus (so "12.5" can be typed key by key), every keystroke stores its converted,
// clamped value, and the stored value is shown again when the focus leaves.
import { useState } from 'react';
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
      onBlur={() => setTyped(null)}
      onChange={(text) => {
        setTyped(text);
        onStore(store(text));
      }}
    />
  );
}
