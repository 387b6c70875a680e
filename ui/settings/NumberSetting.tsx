// One number field of the data set's settings, by key.
import type { SettingsCardProps } from './cardProps';
import { NumberSettingField } from './NumberSettingField';
import { numberRules, type NumberKey } from './settingNumbers';

export function NumberSetting({ label, name, settings, setSetting }: SettingsCardProps & { label: string; name: NumberKey }) {
  const rule = numberRules[name];
  return (
    <NumberSettingField
      label={label}
      value={settings[name]}
      absent={rule.absent}
      store={rule.store}
      onStore={(value) => setSetting(name, value)}
    />
  );
}
