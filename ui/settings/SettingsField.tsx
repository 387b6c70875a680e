// A labelled one-line text input: calls onChange with the input's text on every keystroke.
import { useId, type InputHTMLAttributes } from 'react';

export interface SettingsFieldProps
  extends Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'id'> {
  label: string;
  value: string;
  onChange: (text: string) => void;
}

export function SettingsField({ label, value, onChange, ...input }: SettingsFieldProps) {
  const id = useId();
  return (
    <div className="field">
      <label htmlFor={id}>{label}</label>
      <input id={id} value={value} onChange={(e) => onChange(e.target.value)} {...input} />
    </div>
  );
}
